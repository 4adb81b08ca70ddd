#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DefaultMedia.h"
#include "TempDir.h"
#include "WorkingFolder.h"
#include "platform/AudioPlayer.h"
#include "textures/DecodeLimits.h"
#include "tools/check/MediaCheck.h"
#include "tools/media/MediaImages.h"

namespace {
// Runs the check in `dir`, as the tool runs in the show's folder.
bool CheckIn(const TempDir& dir, std::string& report) {
  std::ostringstream out;
  const bool ok = [&] {
    WorkingFolder in(dir.Path());
    return CheckMediaTree(out);
  }();
  report = out.str();
  return ok;
}
}  // namespace

TEST(MediaCheck, DefaultMediaPassesAndNamesTheNinePhotosUsed) {
  TempDir dir;
  WriteDefaultMedia(dir.Path() / "media");
  std::string report;
  EXPECT_TRUE(CheckIn(dir, report)) << report;
  EXPECT_NE(report.find("media/texturas/tunnel2.bmp: OK 256x256 RGB\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  9. media/fotos/viaje/09-panorama.jpg: OK 900x400 RGBA\n"), std::string::npos) << report;
  EXPECT_NE(report.find("not shown: media/fotos/viaje/10-puerto.jpg"), std::string::npos) << report;
  EXPECT_NE(report.find("359DOT60.IT: OK Impulse Tracker"), std::string::npos) << report;
}

TEST(MediaCheck, MissingTextureFewPhotosAndNoModuleAreEachReported) {
  TempDir dir;
  WriteDefaultImages(dir.Path() / "media");
  std::filesystem::remove(dir.Path() / "media/texturas/Dado-3.jpg");
  std::filesystem::remove_all(dir.Path() / "media/fotos/viaje");
  dir.Write("media/musica/359DOT60.IT", "not a module");
  std::string report;
  EXPECT_FALSE(CheckIn(dir, report));
  EXPECT_NE(report.find("Couldn't load JPG - \"media/texturas/Dado-3.jpg\""), std::string::npos) << report;
  EXPECT_NE(report.find("only 6 found"), std::string::npos) << report;
  EXPECT_NE(report.find("359DOT60.IT: not a module libopenmpt plays"), std::string::npos) << report;
}

// A module that is no regular file, or far larger than any module, is refused before it is read, by the
// rule the player uses; the report names the memory budget pictures are measured against.
TEST(MediaCheck, ModulesAreReadOnlyWhenRegularFilesOfAPlausibleSize) {
  TempDir dir;
  WriteDefaultImages(dir.Path() / "media");
  std::filesystem::create_directories(dir.Path() / "media/musica");
  const std::filesystem::path module = dir.Path() / "media/musica/359DOT60.IT";
  ASSERT_EQ(mkfifo(module.c_str(), 0600), 0);
  std::string report;
  EXPECT_FALSE(CheckIn(dir, report));
  EXPECT_NE(report.find("359DOT60.IT: not loaded: not a regular file\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Pictures may use up to " + textures::MegabytesText(textures::MachineMemoryBudget())), std::string::npos) << report;

  std::filesystem::remove(module);
  { std::ofstream sparse(module); }
  std::filesystem::resize_file(module, platform::kMaxModuleBytes + 1);  // sparse: no disk space taken
  EXPECT_FALSE(CheckIn(dir, report));
  EXPECT_NE(report.find("359DOT60.IT: not loaded: larger than any module (256 MB; at most 256 MB are loaded)"), std::string::npos) << report;
}
