#include "app/DefaultCardHint.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

std::string WriteDefaultCardCommand(const std::string& executableDir, const std::string& userCard) {
  std::error_code ec;
  const fs::path dir(executableDir);
  if (!executableDir.empty() && fs::exists(dir / "CMakeCache.txt", ec) && fs::exists(dir / "make-media", ec)) {
    fs::path program = dir / "make-media";
    const fs::path workingFolder = fs::current_path(ec);
    if (!ec) {
      const fs::path relative = fs::relative(program, workingFolder, ec);
      if (!ec && !relative.empty() && *relative.begin() != "..") program = relative;
    }
    return program.string() + " .";
  }
  const fs::path card(userCard);
  return "darorad-make-media " + (userCard.empty() ? std::string(".") : card.parent_path().string());
}

std::string NoMediaFolderNote(const MediaFolder& folder, const std::string& executableDir) {
  std::string places;
  for (const std::string& place : folder.searched) places += (places.empty() ? "" : ", ") + place;
  // The user's own card is the second place looked at, unless no home folder was known and the second is
  // the installed default.
  const std::string installed =
      executableDir.empty() ? "" : (fs::path(executableDir) / "../share/darorad/media").lexically_normal().string();
  const std::string userCard =
      folder.searched.size() >= 2 && folder.searched[1] != installed ? folder.searched[1] : "";
  return "no media folder found (looked for " + places +
         "); write the default card with: " + WriteDefaultCardCommand(executableDir, userCard);
}

}  // namespace app
