#include "platform/MessageBox.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/BoxHelper.h"
#include "platform/ExecutablePath.h"
#include "platform/SignalChain.h"
#include "platform/WorkPause.h"

namespace platform {
namespace {

MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

std::atomic<unsigned> boxesShown{0};

// The box is shown by the helper program beside this one (BoxHelper.h), started with posix_spawn. SDL's own
// box forks the calling process and draws the box in the copy; a copy of a process with other threads
// (decoding, audio, Mesa's) inherits every lock those threads held at that instant, the memory allocator's
// among them (AddressSanitizer's does not guard against fork), and hangs on it for ever. posix_spawn starts
// the new program without running any code in such a copy. The request goes down a pipe on the helper's
// standard input, and this end stays open until the helper ended: however the show ends, SIGKILL included,
// the pipe closes and the helper takes its box away.

// A termination request (SIGTERM, SIGINT) must end the show even while a box is up. The wait for the box
// process restarts when a signal arrives, so the box would hold the show until the user dismissed it.
// While a box is up, the signal is handed on to the handler that was there (SDL's turns it into a quit
// event) and the helper is asked to end. Once a request came, later boxes go to standard error.
volatile sig_atomic_t terminationRequested = 0;
volatile sig_atomic_t boxProcess = 0;
struct sigaction previousTerm, previousInt;

void OnTerminationDuringBox(int sig) {
  terminationRequested = 1;
  const struct sigaction& previous = sig == SIGTERM ? previousTerm : previousInt;
  if (previous.sa_handler == SIG_IGN) return;
  if (boxProcess > 0) kill(pid_t(boxProcess), SIGTERM);
  PassToPreviousHandler(sig, previous);
}

// Writes `bytes` to the pipe, or as much as its reader took before it went: a reader gone ends the write,
// never the show (a SIGPIPE would).
void WriteToPipe(int fd, const std::string& bytes) {
  sigset_t pipeSignal, previousMask, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE);
  size_t written = 0;
  bool readerGone = false;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += size_t(n);
    } else if (n < 0 && errno != EINTR) {
      readerGone = errno == EPIPE;
      break;
    }
  }
  if (readerGone && !alreadyPending) {
    const timespec now{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &now);  // the SIGPIPE this write raised
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

// Said once, on the first box that cannot be shown because the helper cannot be started.
void ReportMissingHelper(const std::string& helper, int error) {
  static bool reported = false;
  if (std::exchange(reported, true)) return;
  std::fprintf(stderr, "darorad: cannot start %s (%s): message boxes are written here instead\n", helper.c_str(),
               std::strerror(error));
}

// Starts the helper with the request and waits for it; 0 when the box was shown and dismissed.
int RunBoxProcess(const MessageBoxRequest& request) {
  const std::string folder = ExecutableDirectory();
  const std::string helper = folder.empty() ? std::string(kBoxHelperName) : folder + "/" + kBoxHelperName;
  if (folder.empty()) {
    ReportMissingHelper(helper, ENOENT);
    return -1;
  }
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return -1;

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, channel[0], STDIN_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t signals;  // the caller may hold or ignore termination signals; the helper must hear them
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  std::string program = helper;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, helper.c_str(), &files, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  close(channel[0]);
  if (spawned != 0) {
    close(channel[1]);
    ReportMissingHelper(helper, spawned);
    return -1;
  }
  boxProcess = pid;
  if (terminationRequested) kill(pid, SIGTERM);  // a request that came while it was being started
  WriteToPipe(channel[1], EncodeBoxRequest(request));
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited == -1 && errno == EINTR);
  boxProcess = 0;
  close(channel[1]);
  return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// What SDL does around a box in the process that shows it: the cursor shows and keys held are released
// for the box, and the window that had the keyboard is raised again after it.
int ShowBox(const MessageBoxRequest& request) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return RunBoxProcess(request);
  SDL_Window* focused = SDL_GetKeyboardFocus();
  const SDL_bool relativeMouse = SDL_GetRelativeMouseMode();
  SDL_SetRelativeMouseMode(SDL_FALSE);
  const int cursorShown = SDL_ShowCursor(SDL_ENABLE);
  SDL_ResetKeyboard();
  const int result = RunBoxProcess(request);
  if (focused) SDL_RaiseWindow(focused);
  SDL_ShowCursor(cursorShown);
  SDL_SetRelativeMouseMode(relativeMouse);
  return result;
}

// Shows the box with the termination handler in place for its duration.
int ShowInterruptible(const MessageBoxRequest& request) {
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
  const int result = terminationRequested ? -1 : ShowBox(request);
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
  const WorkPause restWhileBoxIsUp;  // see WorkPause
  if (ShowInterruptible(MessageBoxRequest{BreakLongLines(shownText), shownCaption, icon}) != 0)
    std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
  ++boxesShown;
}

}  // namespace platform
