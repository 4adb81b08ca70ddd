// Keeping the ALSA library from writing on standard error while the audio device is looked for.
#pragma once

namespace platform {

// alsa-lib reports every failed probe of a sound card on standard error (a machine without one gets
// twenty lines before the show can say, once, that it plays silent). Sets its error handler to one that
// keeps quiet, when the library is there; SDL's ALSA driver then uses the same library. Call before
// starting SDL's audio.
void KeepAlsaQuiet();

}  // namespace platform
