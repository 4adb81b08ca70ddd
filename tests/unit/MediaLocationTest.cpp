#include <gtest/gtest.h>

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
