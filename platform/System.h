// The mouse cursor over the show and the screen-saver switch.
#pragma once
#include <string>

namespace platform {

// Hides or shows the mouse cursor over the program's windows.
void ShowCursor(bool visible);

// Whether the X server's screen saver is enabled (its timeout is not 0). False without a display.
bool ScreenSaverEnabled();

// Off: the screen saver is inhibited for this process. On: the inhibition is lifted (SDL 2.26 keeps
// it until the process ends). The user's stored settings are never written.
void SetScreenSaverActive(bool active);

// Termination requests (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM and SIGXCPU) sent
// before the window system's handlers are in place would end the process at once, without its teardown.
// Held from the program's first step, they wait, and are delivered once accepted (StartVideo accepts them
// as soon as SDL turns them into quit events). A recording keeps them held and polls for them.
// Once accepted, a request also sets the process-wide quit request (platform/QuitRequest.h); SIGHUP is
// taken as SIGTERM, and the window system turns SIGINT and SIGTERM into a close request; the others end
// the process as they always do.
void HoldTerminationRequests();
void AcceptTerminationRequests();

// Whether a quit was requested: by a termination request, or by a close request waiting in the window
// system's queue (which stays there for the event loop). For start-up, between its steps.
bool QuitPending();

// While they are held: the signal number of a termination request that has arrived since the last call
// (taking it), or 0. Returns at once. For a run with no window system, which polls instead of handling.
int TakeTerminationRequest();

// From now on a write to a closed pipe (standard error read by a program that has ended) or past the file
// size limit fails with its error (EPIPE, EFBIG) for the writer to report, instead of ending the process.
void ReportFailedWrites();

// "SIGTERM" for SIGTERM; "signal N" for a number without a name.
std::string SignalName(int sig);

// Processors this process may run on (its affinity mask), at least 1.
unsigned UsableProcessorCount();

// On Windows: the screen saver's setting is the system's (SystemParametersInfo). The termination requests
// are the console's control events: Ctrl+C and Ctrl+Break count as SIGINT, the console's closing, logging
// off and shutting down as SIGTERM (TakeTerminationRequest gives those numbers); accepted, a request
// sets the quit request, queues a quit event and dismisses a message box that is up (whose text then goes
// to standard error, as with a box a request ends on Linux). The program is a GUI program, so it has no console of
// its own: HoldTerminationRequests first attaches it to the console of the program that started it, when
// there is one, and points standard output and error there unless they were redirected.

}  // namespace platform
