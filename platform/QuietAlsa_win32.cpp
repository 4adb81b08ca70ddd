#include "platform/QuietAlsa.h"

namespace platform {

// Windows has no ALSA: nothing to keep quiet.
void KeepAlsaQuiet() {}

}  // namespace platform
