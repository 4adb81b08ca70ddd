/*
 * Checks the photo search by writing small files into a temporary folder, running the search from
 * inside it and comparing the whole returned list, order included. The mask matcher is tested
 * directly on names, without touching the disk. Each file holds just "x", so only names and places
 * tell the files apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WorkingFolder.h"
#include "app/MediaTable.h"
#include "platform/FileSearch.h"

namespace {
// The pattern is relative, so the working folder must stay changed until FindFiles returns; the
// paths then start with media/ and compare without the temporary folder's name.
std::vector<std::string> Photos(const TempDir& dir) {
  WorkingFolder in(dir.Path());
  return platform::FindFiles(app::PhotoPattern("media"), app::kPhotoAttributes);
}
}  // namespace

// Letter case is ignored, a star may take nothing (.jpg matches) and a question mark needs a
// character (ac fails a?c). In aaa.jpg.jpg the star must reach past the first .jpg.
TEST(FileSearch, MaskMatching) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.jpg", "*.jpg", true},      {"IMG_0001.JPG", "*.jpg", true}, {"x.Jpg", "*.jpg", true},
      {"a.jpeg", "*.jpg", false},    {"a.bmp.jpg", "*.jpg", true},    {"a.jpg.bmp", "*.jpg", false},
      {".jpg", "*.jpg", true},       {"jpg", "*.jpg", false},         {"abc", "a?c", true},
      {"ac", "a?c", false},          {"anything", "*", true},         {"", "*", true},
      {"a.jpgx", "*.jpg", false},    {"aaa.jpg.jpg", "*.jpg", true},  {"\xC3\xA9t\xC3\xA9.jpg", "*.jpg", true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(FileSearch, FolderFilesFirstThenSubfoldersDepthFirstInByteOrder) {
  TempDir dir;
  for (const char* name : {"media/fotos/b.jpg", "media/fotos/A.JPG", "media/fotos/.hidden.jpg", "media/fotos/c.png",
                           "media/fotos/z/y/deep.jpg", "media/fotos/z/after.jpg", "media/fotos/m.jpg/inside.jpg",
                           "media/fotos/Sub/one.jpg", "media/fotos/Sub/.two.jpg", "media/fotos/d.jpg"})
    dir.Write(name, "x");
  // Byte order puts capitals before small letters: "." (0x2E), A (0x41), b (0x62) among the files,
  // then Sub, m.jpg, z among the folders.
  const std::vector<std::string> expected = {
      "media/fotos/.hidden.jpg", "media/fotos/A.JPG",         "media/fotos/b.jpg",
      "media/fotos/d.jpg",       "media/fotos/Sub/.two.jpg",  "media/fotos/Sub/one.jpg",
      "media/fotos/m.jpg/inside.jpg",  // a folder named like a photo is searched, not listed
      "media/fotos/z/after.jpg", "media/fotos/z/y/deep.jpg",
  };
  EXPECT_EQ(Photos(dir), expected);
}

// Names are UTF-8 whatever the system's own encoding of file names, and each folder is searched once
// however the system tells folders apart.
TEST(FileSearch, AccentedFoldersAndNamesAreSearched) {
  TempDir dir;
  dir.Write("media/fotos/Mam\xC3\xA1/a.jpg", "x");
  dir.Write("media/fotos/Ni\xC3\xB1os/\xC3\xB1u.jpg", "x");
  dir.Write("media/fotos/Ni\xC3\xB1os/verano/b.jpg", "x");
  EXPECT_EQ(Photos(dir), (std::vector<std::string>{"media/fotos/Mam\xC3\xA1/a.jpg",
                                                   "media/fotos/Ni\xC3\xB1os/\xC3\xB1u.jpg",
                                                   "media/fotos/Ni\xC3\xB1os/verano/b.jpg"}));
}

TEST(FileSearch, MoreThanNinePhotosAreAllListed) {
  TempDir dir;
  // Numbering starts at 10 so that byte order is also number order; from 0, p10 would sort before
  // p2.
  for (int i = 0; i < 12; ++i) dir.Write("media/fotos/p" + std::to_string(10 + i) + ".jpg", "x");
  const auto found = Photos(dir);
  ASSERT_EQ(found.size(), 12u);
  EXPECT_EQ(found.front(), "media/fotos/p10.jpg");
  EXPECT_EQ(found.back(), "media/fotos/p21.jpg");
}
