#include "platform/UserDataFolder.h"

#include "platform/Utf16_win32.h"
#include "platform/Utf8Path.h"

namespace platform {

std::string EnvironmentVariable(const char* name) {
  const std::wstring wideName = ToUtf16(name);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (n == 0 || n >= size) return {};  // gone, or grown by another thread in between
  value.resize(n);
  return ToUtf8(value);
}

std::string UserDataFolder(const EnvironmentReader& read) {
  const std::string appData = read("APPDATA");
  if (appData.empty() || !PathFromUtf8(appData).is_absolute()) return {};
  return appData;
}

std::string UserDataFolderHelp(const std::string& below) {
  return "%APPDATA%\\" + Utf8FromPath(PathFromUtf8(below).make_preferred());
}

}  // namespace platform
