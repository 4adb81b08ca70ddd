#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "DefaultMedia.h"
#include "TempDir.h"
#include "WorkingFolder.h"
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
