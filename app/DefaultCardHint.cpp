/*
 * Words the advice for a user without a media folder. NoMediaFolderNote lists the places searched,
 * picks the user's own card from them and has WriteDefaultCardCommand build the command, for a
 * build tree or for an installed program.
 */
#include "app/DefaultCardHint.h"

#include <filesystem>
#include <system_error>

#include "platform/ExecutablePath.h"
#include "platform/Utf8Path.h"

namespace app {

namespace fs = std::filesystem;

std::string WriteDefaultCardCommand(const std::string& executableDir, const std::string& userCard) {
  std::error_code ec;
  const fs::path dir = platform::PathFromUtf8(executableDir);
  const fs::path makeMedia = platform::PathFromUtf8(platform::ProgramFileName("make-media"));
  if (!executableDir.empty() && fs::exists(dir / "CMakeCache.txt", ec) && fs::exists(dir / makeMedia, ec)) {
    fs::path program = dir / makeMedia;
    const fs::path workingFolder = fs::current_path(ec);
    // The full path is kept when the working folder is unknown or the relative path would climb.
    // From /src, /src/build/make-media becomes build/make-media; from /src/docs it would start
    // with ".." and stays whole.
    if (!ec) {
      const fs::path relative = fs::relative(program, workingFolder, ec);
      if (!ec && !relative.empty() && *relative.begin() != "..") program = relative;
    }
    return platform::CommandArgument(platform::Utf8FromPath(program)) + " .";
  }
  const std::string cardParent =
      userCard.empty() ? std::string(".") : platform::Utf8FromPath(platform::PathFromUtf8(userCard).parent_path());
  return platform::CompanionProgramCommand(executableDir, "darorad-make-media") + " " +
         platform::CommandArgument(cardParent);
}

std::string NoMediaFolderNote(const MediaFolder& folder, const std::string& executableDir) {
  std::string places;
  for (const std::string& place : folder.searched) places += (places.empty() ? "" : ", ") + place;
  // The user's own card is the second place looked at, unless no user data folder was known and the second
  // is the installed default.
  const std::string installed = executableDir.empty() ? "" : InstalledCardFolder(executableDir);
  // The size is tested first, so searched[1] is read only when it exists. An empty userCard makes
  // the installed program's command name the working folder.
  const std::string userCard =
      folder.searched.size() >= 2 && folder.searched[1] != installed ? folder.searched[1] : "";
  return "no media folder found (looked for " + places +
         "); write the default card with: " + WriteDefaultCardCommand(executableDir, userCard);
}

}  // namespace app
