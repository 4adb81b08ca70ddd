#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WorkingFolder.h"
#include "app/MediaLocation.h"

namespace {

struct Case {
  const char* what;
  std::string xdgDataHome, home, executableDir;
  std::set<std::string> present;
  std::string expected;
  bool found;
};

}  // namespace

TEST(MediaLocation, FirstExistingPlaceInOrder) {
  const std::string user = "/home/ana/.local/share/darorad/media";
  const std::string installed = "/opt/darorad/share/darorad/media";
  const Case cases[] = {
      {"working folder first", "", "/home/ana", "/opt/darorad/bin", {"media", user, installed}, "media", true},
      {"user's card next", "", "/home/ana", "/opt/darorad/bin", {user, installed}, user, true},
      {"XDG_DATA_HOME replaces ~/.local/share", "/data", "/home/ana", "/opt/darorad/bin",
       {"/data/darorad/media", user}, "/data/darorad/media", true},
      {"XDG_DATA_HOME set: ~/.local/share is not looked at", "/data", "/home/ana", "", {user}, "media", false},
      {"relative XDG_DATA_HOME is ignored", "rel", "/home/ana", "", {"rel/darorad/media", user}, user, true},
      {"installed default beside the executable", "", "/home/ana", "/opt/darorad/bin", {installed}, installed,
       true},
      {"executable folder normalised", "", "", "/usr/bin/", {"/usr/share/darorad/media"},
       "/usr/share/darorad/media", true},
      {"nothing found: the working folder's name", "", "/home/ana", "/opt/darorad/bin", {}, "media", false},
      {"no HOME, no executable folder", "", "", "", {user, installed}, "media", false},
  };
  for (const Case& c : cases) {
    app::MediaSearchInputs inputs{c.xdgDataHome, c.home, c.executableDir,
                                  [&](const std::string& place) { return c.present.count(place) > 0; }};
    const app::MediaFolder root = app::ChooseMediaFolder(inputs);
    EXPECT_EQ(root.path, c.expected) << c.what;
    EXPECT_EQ(root.found, c.found) << c.what;
  }
}

TEST(MediaLocation, SearchedPlacesAreNamedInOrder) {
  app::MediaSearchInputs inputs{"", "/home/ana", "/usr/games", [](const std::string&) { return false; }};
  const app::MediaFolder none = app::ChooseMediaFolder(inputs);
  EXPECT_EQ(none.searched,
            (std::vector<std::string>{"media", "/home/ana/.local/share/darorad/media", "/usr/share/darorad/media"}));
  EXPECT_EQ(app::DescribeMediaFolder(none),
            "No media folder found (looked for media, /home/ana/.local/share/darorad/media, "
            "/usr/share/darorad/media); checking media");
  inputs.isFolder = [](const std::string& place) { return place == "/usr/share/darorad/media"; };
  EXPECT_EQ(app::DescribeMediaFolder(app::ChooseMediaFolder(inputs)), "Media folder: /usr/share/darorad/media");
}

namespace {

// What a place of the lookup holds.
enum class Entry { Nothing, File, LinkToFile, BrokenLink, Fifo, Folder, LinkToFolder };

void Make(const std::filesystem::path& place, Entry entry) {
  std::filesystem::create_directories(place.parent_path());
  const std::filesystem::path elsewhere = place.parent_path() / (place.filename().string() + ".target");
  switch (entry) {
    case Entry::Nothing:
      break;
    case Entry::File:
      std::ofstream(place) << "not a folder\n";
      break;
    case Entry::LinkToFile:
      std::ofstream(elsewhere) << "not a folder\n";
      std::filesystem::create_symlink(elsewhere, place);
      break;
    case Entry::BrokenLink:
      std::filesystem::create_symlink(elsewhere, place);
      break;
    case Entry::Fifo:
      ASSERT_EQ(mkfifo(place.c_str(), 0600), 0);
      break;
    case Entry::Folder:
      std::filesystem::create_directory(place);
      break;
    case Entry::LinkToFolder:
      std::filesystem::create_directory(elsewhere);
      std::filesystem::create_directory_symlink(elsewhere, place);
      break;
  }
}

}  // namespace

// The real file system: at each place of the lookup only a folder, or a link to one, counts; whatever
// else carries the name is passed over.
TEST(MediaLocation, OnlyAFolderCountsAtEachPlace) {
  enum Found { Working, User, Installed, None };
  const struct {
    Entry working, user, installed;
    Found found;
  } cases[] = {
      {Entry::File, Entry::Folder, Entry::Folder, User},
      {Entry::LinkToFile, Entry::BrokenLink, Entry::Folder, Installed},
      {Entry::Fifo, Entry::File, Entry::LinkToFolder, Installed},
      {Entry::BrokenLink, Entry::LinkToFolder, Entry::Nothing, User},
      {Entry::LinkToFolder, Entry::Folder, Entry::Folder, Working},
      {Entry::File, Entry::LinkToFile, Entry::File, None},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TempDir dir;
    const std::filesystem::path root = dir.Path();
    Make(root / "show/media", c.working);
    Make(root / "data/darorad/media", c.user);
    Make(root / "opt/share/darorad/media", c.installed);
    std::filesystem::create_directories(root / "opt/bin");
    const std::string expected[] = {"media", (root / "data/darorad/media").string(),
                                    (root / "opt/share/darorad/media").string(), "media"};
    WorkingFolder working(root / "show");
    const app::MediaFolder folder =
        app::ChooseMediaFolder({(root / "data").string(), "/home/nobody", (root / "opt/bin").string(), app::IsFolder});
    EXPECT_EQ(folder.path, expected[c.found]) << "case " << i;
    EXPECT_EQ(folder.found, c.found != None) << "case " << i;
  }
}
