// The process-wide request to quit: set by a termination request or a close request, read by long work on
// any thread (decoders, start-up steps) so that it stops early and the program's teardown can run. On
// Linux the termination signals set it (WatchTerminationSignals, platform/SignalChain.h); on Windows the
// console's control events do (platform/System.h).
#pragma once

namespace platform {

// Async-signal-safe.
void RequestQuit();
bool QuitRequested();

}  // namespace platform
