#include "platform/SharedModule.h"

#include <dlfcn.h>

namespace platform {

std::string SharedModuleFileName(const std::string& name) { return name + ".so"; }

void* LoadSharedModuleSymbol(const std::string& path, const char* symbol, std::string& error) {
  // Every symbol bound now: a library that cannot be completed fails here, not in the middle of its work.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = why ? why : "the library cannot be loaded";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(library, symbol);
  if (!address) {
    const char* why = dlerror();
    error = why ? why : std::string(symbol) + " is not in " + path;
  }
  return address;
}

}  // namespace platform
