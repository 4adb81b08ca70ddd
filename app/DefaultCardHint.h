// What to tell a user whose card has no media folder anywhere: how to write the default card.
#pragma once
#include <string>

#include "app/MediaLocation.h"

namespace app {

// The command that writes the default card. In a build tree (CMakeCache.txt and the make-media link
// beside the program) that make-media, named relative to the working folder when it lies below it, writing
// ./media where the program looks first; otherwise the installed darorad-make-media, writing the user's
// card (the folder above `userCard`, e.g. ~/.local/share/darorad; "." when that is not known).
std::string WriteDefaultCardCommand(const std::string& executableDir, const std::string& userCard);

// "no media folder found (looked for A, B, C); write the default card with: COMMAND", for `folder` as
// FindMediaFolder found it (nothing) and the running program's folder.
std::string NoMediaFolderNote(const MediaFolder& folder, const std::string& executableDir);

}  // namespace app
