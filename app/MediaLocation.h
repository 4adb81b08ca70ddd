// Where the show's media folder is when none is named on the command line.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

// What the search looks at; empty strings mean "not known".
struct MediaSearchInputs {
  std::string userDataFolder;  // the user's data folder (platform/UserDataFolder.h), holding darorad/media
  std::string executableDir;   // the folder of the running program, for an installed or unpacked tree
  std::function<bool(const std::string&)> isFolder;  // whether a folder is there (see IsFolder)
};

struct MediaFolder {
  std::string path;                   // the folder to read; "media" also when nothing was found
  bool found = false;                 // false: none of the places exists
  std::vector<std::string> searched;  // the places looked at, in order, with the system's separators
};

// The first of these that is a folder: "media" (the working folder's own, as the show always had it), the
// user's card darorad/media in the user's data folder ($XDG_DATA_HOME/darorad/media, by default
// ~/.local/share/darorad/media; on Windows %APPDATA%\darorad\media), the installed default
// ../share/darorad/media beside the executable's folder. None: "media", so the show's messages name the
// same files as ever.
MediaFolder ChooseMediaFolder(const MediaSearchInputs& inputs);

// The installed default card of the program in `executableDir`: ../share/darorad/media beside it,
// normalised ("/usr/games" gives "/usr/share/darorad/media").
std::string InstalledCardFolder(const std::string& executableDir);

// Whether `place` (UTF-8) is a folder, or a link to one; a file, a link to anything else, a broken link or
// nothing is not.
bool IsFolder(const std::string& place);

// ChooseMediaFolder with this process's environment, executable and file system (IsFolder).
MediaFolder FindMediaFolder();

// The order above in words, for the programs' --help.
std::string MediaSearchOrderHelp();

// The line darorad-check prints before checking the folder the show would use.
std::string DescribeMediaFolder(const MediaFolder& folder);

}  // namespace app
