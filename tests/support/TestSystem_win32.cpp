/*
 * Gives the tests their Windows means of changing the environment, reading memory figures, making
 * unique folders and running programs. Strings come in as UTF-8 and are converted to UTF-16 for
 * the wide system calls. To run a program, its arguments are joined into one quoted command line
 * and its environment into one block, and its output goes to two files in a new folder. Those
 * files are read and removed after the child ends, and also when it did not start, so that the
 * folder can go before the exception is thrown.
 */
#include "TestSystem.h"

#include <malloc.h>
#include <windows.h>
#include <psapi.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/Utf16_win32.h"

const bool kOnWindows = true;

// _wputenv_s changes the C library's copies and the process's own environment, which SDL reads.
void SetEnvironment(const std::string& name, const std::string& value, bool replace) {
  const std::wstring wideName = platform::ToUtf16(name);
  // _wgetenv gives null only for a variable that is not set, so an existing value is kept.
  if (!replace && _wgetenv(wideName.c_str())) return;
  _wputenv_s(wideName.c_str(), platform::ToUtf16(value).c_str());
}

// For _wputenv_s an empty value means removal.
void UnsetEnvironment(const std::string& name) { _wputenv_s(platform::ToUtf16(name).c_str(), L""); }

const char* const kCharacterDevice = "NUL";

size_t AllocatedBytes(void* block) { return _msize(block); }

size_t HeapBytesInUse() {
  size_t used = 0;
  // A zeroed entry makes _heapwalk start at the first block; each call then moves the entry on,
  // until the end or an error gives another result than _HEAPOK. Free blocks are walked too, so
  // the flag is checked.
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK)
    if (entry._useflag == _USEDENTRY) used += entry._size;
  return used;
}

size_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// The folder inherits the user's own permissions from the temporary folder it is made in.
std::string MakeUniqueFolder(const std::string& prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = prefix;
    // sizeof counts the terminating zero, so one is taken off to choose among the 62 letters and
    // digits.
    for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof kLetters - 1)];
    if (CreateDirectoryW(platform::ToUtf16(path).c_str(), nullptr)) return path;
    // Only a name already taken is worth another try; another error, such as a missing parent
    // folder, would come back each time.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a folder " + prefix + "XXXXXX");
}

namespace {

// One argument as the C runtime's command-line parser reads it back: in quotes, a quote escaped, the
// backslashes before a quote or the closing quote doubled.
std::wstring QuotedArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  // Backslashes are held back until the next character shows whether they need doubling.
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1, the last one escaping the quote: a\"b is
    // written as a\\\"b. Before another character they stay as they are, so C:\dir keeps its
    // single one.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// Windows ignores case in variable names, so a change to PATH must also replace an entry spelled
// Path.
bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

HANDLE CreateOutput(const std::wstring& path) {
  // TRUE makes the handle inheritable, without which the child could not write to it.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

std::string ReadAndRemove(const std::wstring& path) {
  std::string text;
  {
    std::ifstream in(path.c_str(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  DeleteFileW(path.c_str());
  return text;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder,
                      const std::vector<std::pair<std::string, std::optional<std::string>>>& environment) {
  std::wstring commandLine = QuotedArgument(platform::ToUtf16(program));
  for (const std::string& argument : arguments) commandLine += L" " + QuotedArgument(platform::ToUtf16(argument));

  // The child's environment block: this process's variables but the changed ones, then the new values.
  std::wstring block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    // The strings lie one after another, each ended by a zero; an empty string ends the list.
    for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
      const std::wstring variable = entry;
      // The search starts at 1 because Windows keeps entries that begin with an equals sign, such
      // as =C:=C:\dir, whose name is then =C: and not empty.
      const std::wstring name = variable.substr(0, variable.find(L'=', 1));
      bool changed = false;
      for (const auto& change : environment) changed = changed || SameName(platform::ToUtf16(change.first), name);
      if (!changed) block += variable + L'\0';
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const auto& [name, value] : environment)
    if (value) block += platform::ToUtf16(name) + L'=' + platform::ToUtf16(*value) + L'\0';
  // A further zero ends the whole block.
  block += L'\0';

  const std::string outputs = MakeUniqueFolder((std::filesystem::temp_directory_path() / "darorad-run-").string());
  const std::wstring out = platform::ToUtf16(outputs + "\\out"), err = platform::ToUtf16(outputs + "\\err");
  const HANDLE outFile = CreateOutput(out), errFile = CreateOutput(err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  // With no separate application name, Windows takes the program from the quoted start of the
  // command line. CreateProcessW may write into that text, so it gets the string's own buffer.
  const bool started = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE &&
                       CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                      block.data(), platform::ToUtf16(folder).c_str(), &startup, &process);
  // The child has its own handles by now. These must be closed before the files are removed, since
  // they were opened without sharing for deletion.
  if (outFile != INVALID_HANDLE_VALUE) CloseHandle(outFile);
  if (errFile != INVALID_HANDLE_VALUE) CloseHandle(errFile);
  ProgramRun run;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.status = int(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  run.out = ReadAndRemove(out);
  run.err = ReadAndRemove(err);
  RemoveDirectoryW(platform::ToUtf16(outputs).c_str());
  if (!started) throw std::runtime_error("cannot start " + program);
  return run;
}
