// The media folder's lookup over what POSIX file systems hold: links, FIFOs.
// Skipped on Windows: made with links and FIFOs (files and folders at each place: MediaLocation.AFileAtAPlaceIsPassedOver).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "WorkingFolder.h"
#include "app/MediaLocation.h"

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
        app::ChooseMediaFolder({(root / "data").string(), (root / "opt/bin").string(), app::IsFolder});
    EXPECT_EQ(folder.path, expected[c.found]) << "case " << i;
    EXPECT_EQ(folder.found, c.found != None) << "case " << i;
  }
}
