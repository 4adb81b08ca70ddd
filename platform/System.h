// The mouse cursor over the show and the screen-saver switch.
#pragma once

namespace platform {

// Hides or shows the mouse cursor over the program's windows.
void ShowCursor(bool visible);

// Whether the X server's screen saver is enabled (its timeout is not 0). False without a display.
bool ScreenSaverEnabled();

// Off: the screen saver is inhibited for this process. On: the inhibition is lifted (SDL 2.26 keeps
// it until the process ends). The user's stored settings are never written.
void SetScreenSaverActive(bool active);

// Processors this process may run on (its affinity mask), at least 1.
unsigned UsableProcessorCount();

}  // namespace platform
