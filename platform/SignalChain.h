// Signal handlers of ours that sit in front of another's (SDL's, or the system's default).
#pragma once
#include <csignal>

namespace platform {

// For each signal in the set, puts a handler in front of the one installed now: it requests the quit
// (platform/QuitRequest.h), then hands the signal on to the previous handler (a default action that
// ends the process stays so). Defined in QuitRequest.cpp.
void WatchTerminationSignals(const sigset_t& signals);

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
