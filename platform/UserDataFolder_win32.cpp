#include "platform/UserDataFolder.h"

#include <cctype>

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

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "\\server\share\...": a folder that does not depend on the working folder or drive.
bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                     IsSeparator(path[2]);
  const bool network = path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
  return drive || network;
}

}  // namespace

std::string UserDataFolder(const EnvironmentReader& read) {
  const std::string appData = read("APPDATA");
  return IsAbsolute(appData) ? appData : std::string();
}

std::string UserDataFolderHelp(const std::string& below) {
  return "%APPDATA%\\" + Utf8FromPath(PathFromUtf8(below).make_preferred());
}

}  // namespace platform
