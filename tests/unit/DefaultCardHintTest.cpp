#include "app/DefaultCardHint.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "WorkingFolder.h"

// The command named to a user without any media folder: a build tree's own make-media (relative to the
// working folder when the tree lies below it), else the installed program writing the user's card.
TEST(DefaultCardHint, BuildTreeOrInstalledProgram) {
  TempDir dir;
  dir.Write("src/build/CMakeCache.txt", "");
  dir.Write("src/build/make-media", "");
  dir.Write("usr/games/darorad-make-media", "");
  const std::string build = dir.File("src/build");
  WorkingFolder in(dir.Path() / "src");
  EXPECT_EQ(app::WriteDefaultCardCommand(build, "/home/ana/.local/share/darorad/media"), "build/make-media .");
  EXPECT_EQ(app::WriteDefaultCardCommand(dir.File("usr/games"), "/home/ana/.local/share/darorad/media"),
            "darorad-make-media /home/ana/.local/share/darorad");
  EXPECT_EQ(app::WriteDefaultCardCommand(dir.File("usr/games"), ""), "darorad-make-media .");
  {
    WorkingFolder elsewhere(dir.Path() / "usr");
    EXPECT_EQ(app::WriteDefaultCardCommand(build, ""), build + "/make-media .");
  }

  app::MediaFolder none;
  none.searched = {"media", "/home/ana/.local/share/darorad/media", "/usr/share/darorad/media"};
  EXPECT_EQ(app::NoMediaFolderNote(none, "/usr/games"),
            "no media folder found (looked for media, /home/ana/.local/share/darorad/media, "
            "/usr/share/darorad/media); write the default card with: darorad-make-media /home/ana/.local/share/darorad");
  none.searched = {"media", "/usr/share/darorad/media"};  // no home folder known
  EXPECT_EQ(app::NoMediaFolderNote(none, "/usr/games"),
            "no media folder found (looked for media, /usr/share/darorad/media); write the default card with: "
            "darorad-make-media .");
}
