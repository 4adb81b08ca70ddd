// The process-wide request to quit: set by a termination signal or a close request, read by long work on
// any thread (decoders, start-up steps) so that it stops early and the program's teardown can run.
#pragma once
#include <signal.h>

namespace platform {

// Async-signal-safe.
void RequestQuit();
bool QuitRequested();

// For each signal in the set, puts a handler in front of the one installed now: it requests the quit,
// then hands the signal on to the previous handler (a default action that ends the process stays so).
// Linux only: on Windows the console's control events request the quit (platform/System.h).
void WatchTerminationSignals(const sigset_t& signals);

}  // namespace platform
