#include "platform/System.h"

#include <SDL.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <thread>

#include "platform/QuitRequest.h"

namespace platform {

bool ScreenSaverEnabled() {
  BOOL active = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0) && active;
}

namespace {

// A console control event taken as the signal a POSIX terminal would send: Ctrl+C and Ctrl+Break as
// SIGINT, the console's closing, the user's logging off and the system's shutting down as SIGTERM.
std::atomic<int> heldRequest{0};
std::atomic<bool> accepting{false};

// A message box of this process (a dialog: SDL's box, or the system's task dialog) is dismissed as its
// button would be; its text then goes to standard error (platform/MessageBox.h). Other windows stay.
BOOL CALLBACK DismissBox(HWND window, LPARAM) {
  DWORD process = 0;
  wchar_t kind[16] = {};
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && GetClassNameW(window, kind, 16) && std::wcscmp(kind, L"#32770") == 0)
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // the box's one button
  return TRUE;
}

// An accepted request: the quit request, a quit event, and any box of ours dismissed.
void DeliverRequest() {
  RequestQuit();
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  EnumWindows(DismissBox, 0);  // a box up would hold the show until someone dismissed it
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (accepting.load()) {
    DeliverRequest();
  } else {
    heldRequest.store(interrupt ? SIGINT : SIGTERM);
    // Accepted meanwhile: AcceptTerminationRequests may have looked before the store. Whichever of the two
    // takes the request back delivers it, so it is delivered once and never lost.
    if (accepting.load() && heldRequest.exchange(0) != 0) DeliverRequest();
  }
  // After the other events Windows ends the process as soon as the handler returns; waiting here (on the
  // thread the system made for the event) gives the teardown the time the system allows.
  if (!interrupt) Sleep(INFINITE);
  return TRUE;
}

// The program is a GUI program, which gets no console of its own (none opens when it is started from
// Explorer); started from a console, it writes to that one, except where its output was redirected.
void AttachToParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  const auto unset = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
  };
  if (unset(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
  if (unset(STD_ERROR_HANDLE)) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

void HoldTerminationRequests() {
  AttachToParentConsole();
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void AcceptTerminationRequests() {
  accepting.store(true);
  if (heldRequest.exchange(0) != 0) DeliverRequest();
}

int TakeTerminationRequest() { return heldRequest.exchange(0); }

// Windows has no signal for a closed pipe or a file size limit: such a write fails with its error already.
void ReportFailedWrites() {}

std::string SignalName(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGBREAK: return "SIGBREAK";
    case SIGABRT: return "SIGABRT";
    default: return "signal " + std::to_string(sig);
  }
}

unsigned UsableProcessorCount() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return unsigned(std::popcount(uint64_t(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
