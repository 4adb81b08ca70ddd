/*
 * Builds an ordered list of candidate folders and takes the first one that exists. FindMediaFolder
 * fills MediaSearchInputs from the running process, and ChooseMediaFolder decides from those
 * inputs alone, reaching the disk only through the isFolder callback. The places it tried travel
 * in the result, where DescribeMediaFolder turns them into words. The help text shares the path
 * constants but spells out the order itself, so a change to the search order must be made there
 * too.
 */
#include "app/MediaLocation.h"

#include <filesystem>
#include <system_error>

#include "platform/ExecutablePath.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8Path.h"

namespace app {
namespace {

constexpr const char* kWorkingFolderMedia = "media";

// The card's folders below the user's data folder and beside the executable's folder.
constexpr const char* kUserCard = "darorad/media";
constexpr const char* kInstalledCard = "../share/darorad/media";

// `relative` with the system's separators.
std::string Preferred(const std::string& relative) {
  return platform::Utf8FromPath(platform::PathFromUtf8(relative).make_preferred());
}

}  // namespace

MediaFolder ChooseMediaFolder(const MediaSearchInputs& inputs) {
  MediaFolder folder;
  folder.searched.push_back(kWorkingFolderMedia);
  // An unknown folder is left out: joined to an empty path, the card's relative path would be
  // looked for below the working folder.
  if (!inputs.userDataFolder.empty())
    folder.searched.push_back(platform::Utf8FromPath(
        (platform::PathFromUtf8(inputs.userDataFolder) / platform::PathFromUtf8(kUserCard)).make_preferred()));
  if (!inputs.executableDir.empty())
    folder.searched.push_back(InstalledCardFolder(inputs.executableDir));
  for (const std::string& place : folder.searched) {
    // The callback must be set, as calling an empty std::function throws.
    if (inputs.isFolder(place)) {
      folder.path = place;
      folder.found = true;
      return folder;
    }
  }
  folder.path = kWorkingFolderMedia;
  return folder;
}

std::string InstalledCardFolder(const std::string& executableDir) {
  // Normalising works on the text alone, without following links: "/opt/show/bin" gives
  // "/opt/show/share/darorad/media".
  return platform::Utf8FromPath(
      (platform::PathFromUtf8(executableDir) / platform::PathFromUtf8(kInstalledCard)).lexically_normal());
}

bool IsFolder(const std::string& place) {
  std::error_code error;
  // With an error_code the test returns false instead of throwing when the place cannot be
  // examined.
  return std::filesystem::is_directory(platform::PathFromUtf8(place), error);
}

std::string MediaSearchOrderHelp() {
  return "Without --media, the card is read from the first of these folders that exists: " +
         Preferred(std::string("./") + kWorkingFolderMedia) + ", " + platform::UserDataFolderHelp(kUserCard) + ", " +
         Preferred(kInstalledCard) + " relative to the program's folder (the installed default card).";
}

std::string DescribeMediaFolder(const MediaFolder& folder) {
  if (folder.found) return "Media folder: " + folder.path;
  std::string places;
  for (const std::string& place : folder.searched) places += (places.empty() ? "" : ", ") + place;
  return "No media folder found (looked for " + places + "); checking " + folder.path;
}

MediaFolder FindMediaFolder() {
  MediaSearchInputs inputs;
  inputs.userDataFolder = platform::UserDataFolder(platform::EnvironmentVariable);
  inputs.executableDir = platform::ExecutableDirectory();
  inputs.isFolder = IsFolder;
  return ChooseMediaFolder(inputs);
}

}  // namespace app
