#include "app/MediaLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ExecutablePath.h"

namespace app {
namespace {

constexpr const char* kWorkingFolderMedia = "media";

std::string UserDataHome(const MediaSearchInputs& inputs) {
  if (!inputs.xdgDataHome.empty() && inputs.xdgDataHome.front() == '/') return inputs.xdgDataHome;
  if (inputs.home.empty()) return {};
  return (std::filesystem::path(inputs.home) / ".local/share").string();
}

}  // namespace

MediaFolder ChooseMediaFolder(const MediaSearchInputs& inputs) {
  MediaFolder folder;
  folder.searched.push_back(kWorkingFolderMedia);
  const std::string dataHome = UserDataHome(inputs);
  if (!dataHome.empty()) folder.searched.push_back((std::filesystem::path(dataHome) / "darorad/media").string());
  if (!inputs.executableDir.empty())
    folder.searched.push_back(
        (std::filesystem::path(inputs.executableDir) / "../share/darorad/media").lexically_normal().string());
  for (const std::string& place : folder.searched) {
    if (inputs.isFolder(place)) {
      folder.path = place;
      folder.found = true;
      return folder;
    }
  }
  folder.path = kWorkingFolderMedia;
  return folder;
}

bool IsFolder(const std::string& place) {
  std::error_code error;
  return std::filesystem::is_directory(place, error);
}

std::string DescribeMediaFolder(const MediaFolder& folder) {
  if (folder.found) return "Media folder: " + folder.path;
  std::string places;
  for (const std::string& place : folder.searched) places += (places.empty() ? "" : ", ") + place;
  return "No media folder found (looked for " + places + "); checking " + folder.path;
}

MediaFolder FindMediaFolder() {
  const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  MediaSearchInputs inputs;
  inputs.xdgDataHome = xdgDataHome ? xdgDataHome : "";
  inputs.home = home ? home : "";
  inputs.executableDir = platform::ExecutableDirectory();
  inputs.isFolder = IsFolder;
  return ChooseMediaFolder(inputs);
}

}  // namespace app
