#include "app/DefaultCardHint.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestSystem.h"
#include "WorkingFolder.h"
#include "platform/ExecutablePath.h"

// The command named to a user without any media folder: a build tree's own make-media (relative to the
// working folder when the tree lies below it), else the installed program writing the user's card.
TEST(DefaultCardHint, BuildTreesOwnMakeMedia) {
  const std::string makeMedia = platform::ProgramFileName("make-media");
  TempDir dir;
  dir.Write("src/build/CMakeCache.txt", "");
  dir.Write("src/build/" + makeMedia, "");
  dir.Write("usr/README", "");
  const std::string build = dir.File("src/build");
  const std::string separator = kOnWindows ? "\\" : "/";
  WorkingFolder in(dir.Path() / "src");
  EXPECT_EQ(app::WriteDefaultCardCommand(build, "/home/ana/.local/share/darorad/media"),
            "build" + separator + makeMedia + " .");
  {
    WorkingFolder elsewhere(dir.Path() / "usr");
    EXPECT_EQ(app::WriteDefaultCardCommand(build, ""), platform::CommandArgument(build + separator + makeMedia) + " .");
  }
}

TEST(DefaultCardHint, InstalledProgramOnLinux) {
  if (kOnWindows) GTEST_SKIP() << "Windows names the file beside the program (InstalledProgramOnWindows)";
  TempDir dir;
  dir.Write("usr/games/darorad-make-media", "");
  EXPECT_EQ(app::WriteDefaultCardCommand(dir.File("usr/games"), "/home/ana/.local/share/darorad/media"),
            "darorad-make-media /home/ana/.local/share/darorad");
  EXPECT_EQ(app::WriteDefaultCardCommand(dir.File("usr/games"), ""), "darorad-make-media .");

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

// An unzipped or installed folder is not on Windows' PATH: the hint names make-media's file beside the
// program, and quotes what holds a space (C:\Program Files, a user name with a space).
TEST(DefaultCardHint, InstalledProgramOnWindows) {
  if (!kOnWindows) GTEST_SKIP() << "Linux names the installed program alone: it is on the PATH";
  EXPECT_EQ(app::WriteDefaultCardCommand("C:\\darorad", "C:\\Users\\Ana\\AppData\\Roaming\\darorad\\media"),
            "C:\\darorad\\darorad-make-media.exe C:\\Users\\Ana\\AppData\\Roaming\\darorad");
  EXPECT_EQ(app::WriteDefaultCardCommand("C:\\Program Files\\darorad\\bin", ""),
            "\"C:\\Program Files\\darorad\\bin\\darorad-make-media.exe\" .");

  app::MediaFolder none;
  none.searched = {"media", "C:\\Users\\Ana Lía\\AppData\\Roaming\\darorad\\media",
                   "C:\\Program Files\\darorad\\share\\darorad\\media"};
  EXPECT_EQ(app::NoMediaFolderNote(none, "C:\\Program Files\\darorad\\bin"),
            "no media folder found (looked for media, C:\\Users\\Ana Lía\\AppData\\Roaming\\darorad\\media, "
            "C:\\Program Files\\darorad\\share\\darorad\\media); write the default card with: "
            "\"C:\\Program Files\\darorad\\bin\\darorad-make-media.exe\" \"C:\\Users\\Ana Lía\\AppData\\Roaming\\darorad\"");
  none.searched = {"media", "C:\\Program Files\\darorad\\share\\darorad\\media"};  // no APPDATA
  EXPECT_EQ(app::NoMediaFolderNote(none, "C:\\Program Files\\darorad\\bin"),
            "no media folder found (looked for media, C:\\Program Files\\darorad\\share\\darorad\\media); write the "
            "default card with: \"C:\\Program Files\\darorad\\bin\\darorad-make-media.exe\" .");
}
