// console-control PROGRAM [ARGUMENT...]: runs PROGRAM on a console of its own and sends console control
// events to the console on request, for the end-to-end tests of the Windows build.
//
// Standard input takes one command a line: "c" sends CTRL_C_EVENT, "break" sends CTRL_BREAK_EVENT, to
// every process attached to the console (this one ignores them); a refused event is reported on standard
// error. At the end of standard input PROGRAM is ended. PROGRAM's standard error is this one's; its
// standard input and output are NUL. The exit code is PROGRAM's; 125 when it could not be started or no
// console could be had.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HANDLE child = nullptr;

BOOL WINAPI IgnoreEvent(DWORD) { return TRUE; }

// The command line that gives the program `arguments` as they are (the rules CommandLineToArgvW reads).
std::wstring Quoted(int count, wchar_t** arguments) {
  std::wstring line;
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += L' ';
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t* c = arguments[i]; *c; ++c) {
      if (*c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(*c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      line += *c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
  }
  return line;
}

DWORD WINAPI ExitWithChild(void*) {
  WaitForSingleObject(child, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(child, &code);
  ExitProcess(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: console-control PROGRAM [ARGUMENT...]\n");
    return 125;
  }
  // A console of its own (under wine a console met at the start, a Unix terminal's or none, takes no
  // control events from here), keeping the standard handles given.
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
  FreeConsole();
  if (!AllocConsole()) {
    std::fprintf(stderr, "console-control: no console (error %lu)\n", GetLastError());
    return 125;
  }
  SetStdHandle(STD_INPUT_HANDLE, in);
  SetStdHandle(STD_ERROR_HANDLE, err);
  SetConsoleCtrlHandler(IgnoreEvent, TRUE);

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = nul;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  SetHandleInformation(startup.hStdError, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  std::wstring line = Quoted(argc - 1, argv + 1);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "console-control: cannot start the program (error %lu)\n", GetLastError());
    return 125;
  }
  child = process.hProcess;
  CreateThread(nullptr, 0, ExitWithChild, nullptr, 0, nullptr);

  char command[64];
  while (std::fgets(command, sizeof command, stdin)) {
    command[std::strcspn(command, "\r\n")] = '\0';
    const DWORD event = std::strcmp(command, "c") == 0 ? CTRL_C_EVENT : CTRL_BREAK_EVENT;
    if (std::strcmp(command, "c") != 0 && std::strcmp(command, "break") != 0) {
      std::fprintf(stderr, "console-control: unknown command \"%s\"\n", command);
      continue;
    }
    if (!GenerateConsoleCtrlEvent(event, 0))
      std::fprintf(stderr, "console-control: the event was not sent (error %lu)\n", GetLastError());
  }
  TerminateProcess(child, 125);
  WaitForSingleObject(child, INFINITE);
  return 125;
}
