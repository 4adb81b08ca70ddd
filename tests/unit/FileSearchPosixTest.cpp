// The photo search over what POSIX file systems hold: links, FIFOs, devices, folders without access.
// Skipped on Windows: made with the links, FIFOs, devices and folder permissions of POSIX file systems.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WorkingFolder.h"
#include "app/MediaTable.h"
#include "platform/FileSearch.h"

namespace {
std::vector<std::string> Photos(const TempDir& dir) {
  WorkingFolder in(dir.Path());
  return platform::FindFiles(app::PhotoPattern("media"), app::kPhotoAttributes);
}
}  // namespace

TEST(FileSearch, LinkLoopsAreSearchedOnceAndBadFoldersGiveNothing) {
  TempDir dir;
  dir.Write("media/fotos/a.jpg", "x");
  dir.Write("media/fotos/inner/b.jpg", "x");
  std::filesystem::create_directory_symlink("..", dir.Path() / "media/fotos/inner/loop");
  std::filesystem::create_symlink("nowhere.jpg", dir.Path() / "media/fotos/dangling.jpg");
  EXPECT_EQ(Photos(dir), (std::vector<std::string>{"media/fotos/a.jpg", "media/fotos/inner/b.jpg"}));

  TempDir missing;
  EXPECT_TRUE(Photos(missing).empty());
  TempDir file;
  file.Write("media/fotos", "not a folder");
  EXPECT_TRUE(Photos(file).empty());
  if (geteuid() != 0) {  // root reads any folder
    TempDir locked;
    locked.Write("media/fotos/a.jpg", "x");
    locked.Write("media/fotos/closed/b.jpg", "x");
    std::filesystem::permissions(locked.Path() / "media/fotos/closed", std::filesystem::perms::none);
    EXPECT_EQ(Photos(locked), (std::vector<std::string>{"media/fotos/a.jpg"}));
    std::filesystem::permissions(locked.Path() / "media/fotos/closed", std::filesystem::perms::owner_all);
  }
}

// A FIFO, a device or a socket named like a photo is no photo (reading one could block start-up for
// ever); a link to a regular file is one.
TEST(FileSearch, OnlyRegularFilesAreListed) {
  TempDir dir;
  dir.Write("media/fotos/a.jpg", "x");
  ASSERT_EQ(mkfifo((dir.Path() / "media/fotos/b.jpg").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path() / "media/fotos/c.jpg");
  std::filesystem::create_symlink("b.jpg", dir.Path() / "media/fotos/d.jpg");
  std::filesystem::create_symlink("a.jpg", dir.Path() / "media/fotos/e.jpg");
  std::filesystem::create_directory(dir.Path() / "media/fotos/f.jpg");
  EXPECT_EQ(Photos(dir), (std::vector<std::string>{"media/fotos/a.jpg", "media/fotos/e.jpg"}));
}

// What the search passes over, in its own order: files whose names do not match, and whatever is not a
// regular file, each with its reason.
TEST(FileSearch, PassedOverFilesInSearchOrderWithTheirReasons) {
  TempDir dir;
  for (const char* name : {"media/fotos/a.jpg", "media/fotos/c.png", "media/fotos/Sub/d.jpeg", "media/fotos/Sub/e.jpg"})
    dir.Write(name, "x");
  ASSERT_EQ(mkfifo(dir.File("media/fotos/b.jpg").c_str(), 0600), 0);
  ASSERT_EQ(symlink("nowhere.jpg", dir.File("media/fotos/dangling.jpg").c_str()), 0);
  ASSERT_EQ(symlink("loop2.jpg", dir.File("media/fotos/loop1.jpg").c_str()), 0);
  ASSERT_EQ(symlink("loop1.jpg", dir.File("media/fotos/loop2.jpg").c_str()), 0);
  ASSERT_EQ(symlink("a.jpg", dir.File("media/fotos/link.jpg").c_str()), 0);
  std::vector<platform::PassedOverFile> passed;
  {
    WorkingFolder in(dir.Path());
    passed = platform::FindPassedOverFiles(app::PhotoPattern("media"), app::kPhotoAttributes);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"media/fotos/b.jpg", "not a regular file (a FIFO)"},
      {"media/fotos/c.png", ""},
      {"media/fotos/dangling.jpg", "a link to nothing"},
      {"media/fotos/loop1.jpg", "too many levels of symbolic links: a link loop"},
      {"media/fotos/loop2.jpg", "too many levels of symbolic links: a link loop"},
      {"media/fotos/Sub/d.jpeg", ""},
  };
  ASSERT_EQ(passed.size(), expected.size());
  for (size_t i = 0; i < passed.size(); ++i) {
    EXPECT_EQ(passed[i].Path, expected[i].first);
    EXPECT_EQ(passed[i].Regular, expected[i].second.empty()) << passed[i].Path;
    EXPECT_EQ(passed[i].Reason, expected[i].second) << passed[i].Path;
  }
}
