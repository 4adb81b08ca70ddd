// Where the show's media folder is when none is named on the command line.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

// What the search looks at; empty strings mean "not set" or "not known".
struct MediaSearchInputs {
  std::string xdgDataHome;    // $XDG_DATA_HOME; a relative value is ignored, as the XDG rules say
  std::string home;           // $HOME, for the default ~/.local/share when $XDG_DATA_HOME is not usable
  std::string executableDir;  // the folder of the running program, for an installed or unpacked tree
  std::function<bool(const std::string&)> isFolder;  // whether a folder is there (see IsFolder)
};

struct MediaFolder {
  std::string path;                   // the folder to read; "media" also when nothing was found
  bool found = false;                 // false: none of the places exists
  std::vector<std::string> searched;  // the places looked at, in order
};

// The first of these that is a folder: "media" (the working folder's own, as the show always had it), the
// user's card in $XDG_DATA_HOME/darorad/media (default ~/.local/share/darorad/media), the installed
// default ../share/darorad/media beside the executable's folder. None: "media", so the show's messages
// name the same files as ever.
MediaFolder ChooseMediaFolder(const MediaSearchInputs& inputs);

// Whether `place` is a folder, or a link to one; a file, a link to anything else, a broken link or
// nothing is not.
bool IsFolder(const std::string& place);

// ChooseMediaFolder with this process's environment, executable and file system (IsFolder).
MediaFolder FindMediaFolder();

// The order above in words, for the programs' --help.
inline constexpr const char* kMediaSearchOrderHelp =
    "Without --media, the card is read from the first of these folders that exists: ./media, "
    "$XDG_DATA_HOME/darorad/media (~/.local/share/darorad/media when XDG_DATA_HOME is not set), "
    "../share/darorad/media relative to the program's folder (the installed default card).";

// The line darorad-check prints before checking the folder the show would use.
std::string DescribeMediaFolder(const MediaFolder& folder);

}  // namespace app
