#include "platform/BoxHelper.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The helper's process: its standard input, and the child that shows the box.
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// In the box's child, which leads its own group: the group is the child and what SDL forked from it.
void EndOwnGroup(int) { kill(0, SIGKILL); }

// The box's child: shows the box and exits 0 once it was dismissed. It ends with its group when the helper
// dies (a parent-death signal), whichever way that happens.
[[noreturn]] void ShowInChild(pid_t helper, const MessageBoxRequest& request) {
  setpgid(0, 0);
  signal(SIGTERM, EndOwnGroup);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (getppid() != helper) _exit(1);  // the helper ended before the parent-death signal was set
  const Uint32 flags = request.Icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
  const int shown = SDL_ShowSimpleMessageBox(flags, request.Caption.c_str(), request.Text.c_str(), nullptr);
  _exit(shown == 0 ? 0 : 1);
}

// Ends the box's group and reaps the child.
void EndBox(pid_t box) {
  kill(-box, SIGKILL);
  while (waitpid(box, nullptr, 0) == -1 && errno == EINTR) {
  }
}

// Reads standard input up to the end of one request.
BoxRequestRead ReadRequest(MessageBoxRequest& request) {
  std::string bytes;
  char chunk[65536];
  while (true) {
    const BoxRequestRead read = DecodeBoxRequest(bytes, request);
    if (read != BoxRequestRead::Incomplete) return read;
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got == 0) return BoxRequestRead::Incomplete;
    if (got < 0 && errno != EINTR) return BoxRequestRead::Incomplete;
    if (got > 0) bytes.append(chunk, size_t(got));
  }
}

}  // namespace

int RunBoxHelper(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0;
    std::fprintf(help ? stdout : stderr,
                 "Usage: %s < REQUEST\nShows one message box for darorad, which starts it; the request and the "
                 "box's lifetime come through standard input.\n",
                 kBoxHelperName);
    return help ? 0 : 2;
  }
  MessageBoxRequest request;
  switch (ReadRequest(request)) {
    case BoxRequestRead::Complete:
      break;
    case BoxRequestRead::Incomplete:
      std::fprintf(stderr, "%s: standard input ended before the whole request\n", kBoxHelperName);
      return 2;
    case BoxRequestRead::Malformed:
      std::fprintf(stderr, "%s: standard input does not hold a box request\n", kBoxHelperName);
      return 2;
  }

  // From here the helper waits for three things at once: the child ending (the box dismissed), standard
  // input closing, and a termination request. The signals are taken through a signalfd.
  sigset_t watched;
  sigemptyset(&watched);
  sigaddset(&watched, SIGCHLD);
  for (int sig : kTerminationSignals) sigaddset(&watched, sig);
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  const int signals = signalfd(-1, &watched, SFD_CLOEXEC);
  if (signals < 0) return 1;
  const pid_t helper = getpid();
  const pid_t box = fork();
  if (box < 0) return 1;
  if (box == 0) {
    close(signals);
    ShowInChild(helper, request);
  }
  setpgid(box, box);  // as the child does: the group exists before the helper may end it

  pollfd watches[2] = {{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
  while (true) {
    if (poll(watches, 2, -1) < 0) {
      if (errno == EINTR) continue;
      EndBox(box);
      return 1;
    }
    if (watches[1].revents & POLLIN) {
      signalfd_siginfo info;
      if (read(signals, &info, sizeof info) == ssize_t(sizeof info) && info.ssi_signo != SIGCHLD) {
        EndBox(box);
        // Ends as the signal's default action would have ended it.
        const int sig = int(info.ssi_signo);
        signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(sig);
        return 128 + sig;
      }
      int status = 0;
      if (waitpid(box, &status, WNOHANG) == box) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    if (watches[0].revents) {
      // Further bytes mean nothing; the end of the input (or an error on it) takes the box away.
      char discard[4096];
      const ssize_t got = read(STDIN_FILENO, discard, sizeof discard);
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        EndBox(box);
        return 1;
      }
    }
  }
}

}  // namespace platform
