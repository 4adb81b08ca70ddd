/*
 * The media folder is looked for in three places in order: the working folder, the user's data
 * folder, and the installed default beside the program. The first tests replace the disk with a
 * function that answers from a list, so the order and the messages can be checked with made-up
 * paths in the system's own form. The later ones create real folders and files, some with accented
 * names, and go through the real folder test. The lookup depends on the working folder and the
 * environment, both shared by the whole process, so tests that change them do so for a limited
 * stretch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestSystem.h"
#include "WorkingFolder.h"
#include "app/MediaLocation.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8Path.h"

namespace {

// Folders of one user and one installation in the system's own form.
struct Places {
  std::string dataFolder, user;           // the user's data folder, the user's card in it
  std::string exeDir, installed;          // the program's folder, the installed default beside it
  std::string exeDirWithSlash, installedFromSlash;  // the same with a trailing separator
};

// Built on first use and kept for the whole run, so callers may hold references to it.
const Places& SystemPlaces() {
  // The trailing separator matters because the installed card is found by going up from the
  // program's folder. Taking the parent of "/usr/bin/" as it stands would yield "/usr/bin" instead
  // of "/usr".
  static const Places linux{"/home/ana/.local/share", "/home/ana/.local/share/darorad/media",
                            "/opt/darorad/bin", "/opt/darorad/share/darorad/media",
                            "/usr/bin/", "/usr/share/darorad/media"};
  // In the last pair the program's folder lies directly under the drive, so going up one level
  // reaches the root, "D:\".
  static const Places windows{"C:\\Users\\Ana\\AppData\\Roaming", "C:\\Users\\Ana\\AppData\\Roaming\\darorad\\media",
                              "C:\\Program Files\\darorad\\bin", "C:\\Program Files\\darorad\\share\\darorad\\media",
                              "D:\\darorad\\", "D:\\share\\darorad\\media"};
  return kOnWindows ? windows : linux;
}

// present lists the places that are to count as existing folders; what is printed when a case
// fails.
struct Case {
  const char* what;
  std::string dataFolder, executableDir;
  std::set<std::string> present;
  std::string expected;
  bool found;
};

}  // namespace

TEST(MediaLocation, FirstExistingPlaceInOrder) {
  const Places& p = SystemPlaces();
  // The first three cases take away one place at a time from the front. In the last case both
  // cards are present but the folder names leading to them are empty, so those places must not be
  // tried. When nothing is found the path is still "media", and only found tells the two outcomes
  // apart.
  const Case cases[] = {
      {"working folder first", p.dataFolder, p.exeDir, {"media", p.user, p.installed}, "media", true},
      {"user's card next", p.dataFolder, p.exeDir, {p.user, p.installed}, p.user, true},
      {"installed default beside the executable", p.dataFolder, p.exeDir, {p.installed}, p.installed, true},
      {"executable folder normalised", "", p.exeDirWithSlash, {p.installedFromSlash}, p.installedFromSlash, true},
      {"nothing found: the working folder's name", p.dataFolder, p.exeDir, {}, "media", false},
      {"no user data folder, no executable folder", "", "", {p.user, p.installed}, "media", false},
  };
  for (const Case& c : cases) {
    // The lambda refers to the current case, so the inputs must not be kept beyond this round of
    // the loop.
    app::MediaSearchInputs inputs{c.dataFolder, c.executableDir,
                                  [&](const std::string& place) { return c.present.count(place) > 0; }};
    const app::MediaFolder root = app::ChooseMediaFolder(inputs);
    EXPECT_EQ(root.path, c.expected) << c.what;
    EXPECT_EQ(root.found, c.found) << c.what;
  }
}

TEST(MediaLocation, SearchedPlacesAreNamedInOrder) {
  const Places& p = SystemPlaces();
  // Answering no to everything forces the lookup through its whole list, which is then available
  // in searched.
  app::MediaSearchInputs inputs{p.dataFolder, p.exeDir, [](const std::string&) { return false; }};
  const app::MediaFolder none = app::ChooseMediaFolder(inputs);
  EXPECT_EQ(none.searched, (std::vector<std::string>{"media", p.user, p.installed}));
  EXPECT_EQ(app::DescribeMediaFolder(none),
            "No media folder found (looked for media, " + p.user + ", " + p.installed + "); checking media");
  // Only the folder test is replaced; the same inputs now succeed at the third place, and the
  // message changes to the short form without the list.
  inputs.isFolder = [&](const std::string& place) { return place == p.installed; };
  EXPECT_EQ(app::DescribeMediaFolder(app::ChooseMediaFolder(inputs)), "Media folder: " + p.installed);
}

// The Linux lookup's words in --help, and Windows' own.
TEST(MediaLocation, HelpNamesTheSystemsFolders) {
  const std::string help = app::MediaSearchOrderHelp();
  // The help text is compared whole, so a change to the search order or its wording has to be made
  // here as well.
  if (kOnWindows) {
    EXPECT_EQ(help,
              "Without --media, the card is read from the first of these folders that exists: .\\media, "
              "%APPDATA%\\darorad\\media, ..\\share\\darorad\\media relative to the program's folder (the installed "
              "default card).");
  } else {
    EXPECT_EQ(help,
              "Without --media, the card is read from the first of these folders that exists: ./media, "
              "$XDG_DATA_HOME/darorad/media (~/.local/share/darorad/media when XDG_DATA_HOME is not set), "
              "../share/darorad/media relative to the program's folder (the installed default card).");
  }
}

// The real chain: the process's environment names the user's data folder (the variable the system reads),
// its name has an accent, and the card in it is found from a working folder without media.
TEST(MediaLocation, UserCardFromTheProcessEnvironment) {
  const char* variable = kOnWindows ? "APPDATA" : "XDG_DATA_HOME";
  // Read before the variable is overwritten, so that it can be put back for the tests that run
  // later in this process.
  const std::string previous = platform::EnvironmentVariable(variable);
  TempDir dir;
  const std::string data = dir.File("Mamá");
  // The name is converted explicitly because on Windows a path built from a plain char string is
  // not taken as UTF-8, and the accent would produce a different folder.
  std::filesystem::create_directories(platform::PathFromUtf8(data) / "darorad" / "media");
  std::filesystem::create_directories(dir.Path() / "show");
  SetEnvironment(variable, data);
  // Declared outside the block so that the result outlasts the change of working folder. The
  // "show" folder has no media in it, so the first place misses and the lookup moves on to the
  // user's.
  app::MediaFolder folder;
  {
    WorkingFolder working(dir.Path() / "show");
    folder = app::FindMediaFolder();
  }
  // An empty previous value is treated as not set, so the variable is removed rather than left
  // behind as an empty string.
  if (previous.empty()) UnsetEnvironment(variable);
  else SetEnvironment(variable, previous);
  EXPECT_TRUE(folder.found);
  EXPECT_EQ(folder.path, data + (kOnWindows ? "\\darorad\\media" : "/darorad/media"));
}

// The real file system, with accents in the user's and the program's folders: a file carrying a place's
// name is passed over, a folder is taken (links and FIFOs: MediaLocationPosixTest).
TEST(MediaLocation, AFileAtAPlaceIsPassedOver) {
  enum class Entry { Nothing, File, Folder };
  // A plain enum, unlike Entry, so that its values can index the expected paths directly; they
  // follow the search order.
  enum Found { Working, User, Installed, None };
  const struct {
    Entry working, user, installed;
    Found found;
  } cases[] = {
      {Entry::File, Entry::Folder, Entry::Folder, User},
      {Entry::File, Entry::File, Entry::Folder, Installed},
      {Entry::Nothing, Entry::File, Entry::Nothing, None},
      {Entry::Folder, Entry::File, Entry::File, Working},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TempDir dir;
    const std::filesystem::path root = dir.Path();
    const std::filesystem::path data = root / platform::PathFromUtf8("Mamá");
    const std::filesystem::path program = root / platform::PathFromUtf8("Año Ñandú");
    // The same order as Found and as the entries below, so one index serves all three.
    const std::filesystem::path places[] = {root / "show" / "media", data / "darorad" / "media",
                                            program / "share" / "darorad" / "media"};
    const Entry entries[] = {c.working, c.user, c.installed};
    std::filesystem::create_directories(root / "show");
    std::filesystem::create_directories(program / "bin");
    // Parent folders are made even for Nothing, so what differs between cases is the last name in
    // the path and not the route to it.
    for (int p = 0; p < 3; ++p) {
      std::filesystem::create_directories(places[p].parent_path());
      if (entries[p] == Entry::File) std::ofstream(places[p]) << "not a folder\n";
      if (entries[p] == Entry::Folder) std::filesystem::create_directory(places[p]);
    }
    // "media" stands at both ends: it is the relative path when the working folder has a card, and
    // also the fallback when no place has one.
    const std::string expected[] = {"media", platform::Utf8FromPath(places[1]), platform::Utf8FromPath(places[2]),
                                    "media"};
    // Entered only after the "show" folder exists. Being declared after dir, it is destroyed
    // before it, so the temporary folder is not removed while this object is alive.
    WorkingFolder working(root / "show");
    const app::MediaFolder folder = app::ChooseMediaFolder(
        {platform::Utf8FromPath(data), platform::Utf8FromPath(program / "bin"), app::IsFolder});
    EXPECT_EQ(folder.path, expected[c.found]) << "case " << i;
    // Needed beside the path check, because Working and None expect the same path.
    EXPECT_EQ(folder.found, c.found != None) << "case " << i;
  }
}
