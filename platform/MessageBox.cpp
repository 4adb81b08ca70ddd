#include "platform/MessageBox.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/SignalChain.h"
#include "platform/WorkPause.h"

namespace platform {
namespace {

MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

std::atomic<unsigned> boxesShown{0};

// The box is shown by a new process: this program started again with kBoxVariable in its environment
// ("PARENT_PID,FLAGS"), which shows the box before anything else runs and exits. SDL's own box forks the
// calling process and draws the box in the copy; a copy of a process with other threads (decoding, audio,
// Mesa's) inherits every lock those threads held at that instant, the memory allocator's among them
// (AddressSanitizer's does not guard against fork), and hangs on it for ever. posix_spawn starts the new
// program without running any code in such a copy. The box process leads its own process group, so
// killing the group also ends what SDL forks from it; the box process kills its group itself when the
// show ends, however it ends (a parent-death signal).
constexpr const char* kBoxVariable = "DARORAD_SHOW_MESSAGE_BOX";

void EndBoxProcessGroup(int) { kill(0, SIGKILL); }

// Runs before main in the box process: argv is {program, caption, text}.
__attribute__((constructor)) void ShowBoxIfAsked(int argc, char** argv, char**) {
  const char* value = std::getenv(kBoxVariable);
  if (!value || argc != 3) return;
  char* rest = nullptr;
  const long parent = std::strtol(value, &rest, 10);
  const Uint32 flags = Uint32(std::strtoul(*rest == ',' ? rest + 1 : rest, nullptr, 10));
  signal(SIGTERM, EndBoxProcessGroup);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);  // the show ended before the line above
  const int result = SDL_ShowSimpleMessageBox(flags, argv[1], argv[2], nullptr);
  _exit(result == 0 ? 0 : 1);
}

// A termination request (SIGTERM, SIGINT) must end the show even while a box is up. The wait for the box
// process restarts when a signal arrives, so the box would hold the show until the user dismissed it.
// While a box is up, the signal is handed on to the handler that was there (SDL's turns it into a quit
// event) and the box's process group is killed. Once a request came, later boxes go to standard error.
volatile sig_atomic_t terminationRequested = 0;
volatile sig_atomic_t boxProcess = 0;
struct sigaction previousTerm, previousInt;

void OnTerminationDuringBox(int sig) {
  terminationRequested = 1;
  const struct sigaction& previous = sig == SIGTERM ? previousTerm : previousInt;
  if (previous.sa_handler == SIG_IGN) return;
  if (boxProcess > 0) kill(-pid_t(boxProcess), SIGKILL);
  PassToPreviousHandler(sig, previous);
}

// Starts the box process and waits for it; 0 when the box was shown and dismissed.
int RunBoxProcess(Uint32 flags, const std::string& caption, const std::string& text) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kBoxVariable, std::strlen(kBoxVariable)) != 0) environment.emplace_back(*e);
  environment.push_back(std::string(kBoxVariable) + "=" + std::to_string(getpid()) + "," + std::to_string(flags));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = "darorad", captionArg = caption, textArg = text;
  char* argv[] = {program.data(), captionArg.data(), textArg.data(), nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t noneBlocked;  // the caller may hold termination signals back; the box process must hear them
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  boxProcess = pid;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited == -1 && errno == EINTR);
  boxProcess = 0;
  return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// What SDL does around a box in the process that shows it: the cursor shows and keys held are released
// for the box, and the window that had the keyboard is raised again after it.
int ShowBox(Uint32 flags, const std::string& caption, const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return RunBoxProcess(flags, caption, text);
  SDL_Window* focused = SDL_GetKeyboardFocus();
  const SDL_bool relativeMouse = SDL_GetRelativeMouseMode();
  SDL_SetRelativeMouseMode(SDL_FALSE);
  const int cursorShown = SDL_ShowCursor(SDL_ENABLE);
  SDL_ResetKeyboard();
  const int result = RunBoxProcess(flags, caption, text);
  if (focused) SDL_RaiseWindow(focused);
  SDL_ShowCursor(cursorShown);
  SDL_SetRelativeMouseMode(relativeMouse);
  return result;
}

// Shows the box with the termination handler in place for its duration.
int ShowInterruptible(Uint32 flags, const std::string& caption, const std::string& text) {
  struct sigaction during {};
  during.sa_handler = OnTerminationDuringBox;
  sigemptyset(&during.sa_mask);
  sigaction(SIGTERM, &during, &previousTerm);
  sigaction(SIGINT, &during, &previousInt);
  // A request that came before the box (a quit event waiting) counts as well.
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) terminationRequested = 1;
  }
  const int result = terminationRequested ? -1 : ShowBox(flags, caption, text);
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGINT, &previousInt, nullptr);
  return result;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

unsigned MessageBoxesShown() { return boxesShown.load(); }

void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  if (const MessageBoxHandler& handler = CurrentHandler()) {
    handler(MessageBoxRequest{text, caption, icon});
    return;
  }
  const std::string shownText = ToDisplayText(text);
  const std::string shownCaption = ToDisplayText(caption);
  const Uint32 flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
  const WorkPause restWhileBoxIsUp;  // see WorkPause
  if (ShowInterruptible(flags, shownCaption, BreakLongLines(shownText)) != 0)
    std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
  ++boxesShown;
}

}  // namespace platform
