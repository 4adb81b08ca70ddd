#include "platform/QuietAlsa.h"

#include <dlfcn.h>

namespace platform {

namespace {

// alsa-lib's snd_lib_error_handler_t: file, line, function, error number, printf format and arguments.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void KeepAlsaQuiet() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // Kept loaded for the rest of the run: the handler lives in the library SDL loads too.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&Quiet);
}

}  // namespace platform
