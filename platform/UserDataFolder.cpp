/*
 * Works out the user's data folder from variables fetched through the caller's reader, trying
 * XDG_DATA_HOME before HOME.
 */
#include "platform/UserDataFolder.h"

#include <cstdlib>

#include "platform/Utf8Path.h"

namespace platform {

std::string EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return value ? value : "";
}

std::string UserDataFolder(const EnvironmentReader& read) {
  const std::string xdgDataHome = read("XDG_DATA_HOME");
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return xdgDataHome;
  const std::string home = read("HOME");
  // Without this check an empty HOME would yield ".local/share", relative to the working folder.
  if (home.empty()) return {};
  return Utf8FromPath(PathFromUtf8(home) / ".local/share");
}

std::string UserDataFolderHelp(const std::string& below) {
  return "$XDG_DATA_HOME/" + below + " (~/.local/share/" + below + " when XDG_DATA_HOME is not set)";
}

}  // namespace platform
