// Signal handlers of ours that sit in front of another's (SDL's, or the system's default).
#pragma once
#include <csignal>

namespace platform {

// Hands `sig` on to the handler that was in place before ours: nothing when it was ignored, the default
// action (for the termination signals: the process ends) when it was the default, else that handler.
// Async-signal-safe.
inline void PassToPreviousHandler(int sig, const struct sigaction& previous) {
  if (previous.sa_handler == SIG_IGN) return;
  if (previous.sa_handler == SIG_DFL) {
    signal(sig, SIG_DFL);
    raise(sig);
  } else if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(sig, nullptr, nullptr);
  } else {
    previous.sa_handler(sig);
  }
}

}  // namespace platform
