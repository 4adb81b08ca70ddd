#include "platform/SharedModule.h"

#include <windows.h>

#include "platform/Utf16_win32.h"

namespace platform {

std::string SharedModuleFileName(const std::string& name) { return name + ".dll"; }

void* LoadSharedModuleSymbol(const std::string& path, const char* symbol, std::string& error) {
  // With an absolute path the DLLs it imports are looked for in its folder first, as for a program.
  HMODULE library = LoadLibraryExW(ToUtf16(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    error = SystemErrorText(GetLastError());
    return nullptr;
  }
  FARPROC address = GetProcAddress(library, symbol);
  if (!address) {
    error = std::string(symbol) + " is not in " + path + ": " + SystemErrorText(GetLastError());
    return nullptr;
  }
  return reinterpret_cast<void*>(address);
}

}  // namespace platform
