/*
 * Keeps the quit request in one atomic flag, raised by RequestQuit directly or through the handler
 * that WatchTerminationSignals installs, which then passes the signal on to the handler it
 * replaced.
 */
#include "platform/QuitRequest.h"

#include <atomic>

#include "platform/SignalChain.h"

namespace platform {
namespace {

std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

struct sigaction previousHandlers[NSIG];

void OnTerminationSignal(int sig) {
  RequestQuit();
  PassToPreviousHandler(sig, previousHandlers[sig]);
}

}  // namespace

void RequestQuit() { quitRequested.store(true, std::memory_order_relaxed); }

bool QuitRequested() { return quitRequested.load(std::memory_order_relaxed); }

void WatchTerminationSignals(const sigset_t& signals) {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&signals, sig) != 1) continue;
    struct sigaction current {};
    // A signal already watched is skipped: saving its handler again would make OnTerminationSignal
    // its own predecessor.
    if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler == OnTerminationSignal) continue;
    previousHandlers[sig] = current;
    struct sigaction watch {};
    watch.sa_handler = OnTerminationSignal;
    sigemptyset(&watch.sa_mask);
    sigaction(sig, &watch, nullptr);
  }
}

}  // namespace platform
