// The media table as the show, darorad-check and make-media read it: paths below any root, the
// generator writing every row, the check tool reading another root than ./media.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "DefaultMedia.h"
#include "TempDir.h"
#include "app/MediaTable.h"
#include "tools/check/MediaCheck.h"

// One slash joins root and relative name whether or not the root ends in one. An empty root adds
// none, so the name stays relative instead of turning into /texturas/flare.jpg.
TEST(MediaTable, PathsBelowTheRoot) {
  struct Case {
    const char* root;
    const char* relative;
    const char* path;
  } cases[] = {
      {"media", "texturas/tunnel2.bmp", "media/texturas/tunnel2.bmp"},
      {"media/", "musica/359DOT60.IT", "media/musica/359DOT60.IT"},
      {"/home/ana/tarjeta", "texturas/cartel.jpg", "/home/ana/tarjeta/texturas/cartel.jpg"},
      {"", "texturas/flare.jpg", "texturas/flare.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::MediaPath(c.root, c.relative), c.path) << c.root;
  EXPECT_EQ(app::PhotoFolderPath("media"), "media/fotos/");
  EXPECT_EQ(app::PhotoPattern("media"), "media/fotos/*.jpg");
  EXPECT_EQ(app::PhotoPattern("/srv/card/"), "/srv/card/fotos/*.jpg");
  // The sum of the four attribute bits: 1 + 2 + 4 + 32.
  EXPECT_EQ(app::kPhotoAttributes, 39u);  // read-only, hidden, system, archive
}

// The tree goes below a fresh temporary folder, so a tool that still read ./media would look in
// the wrong place.
TEST(MediaTable, MakeMediaWritesEveryRowAndTheCheckReadsAnyRoot) {
  TempDir dir;
  const std::filesystem::path root = dir.Path() / "tarjeta";
  WriteDefaultMedia(root);
  for (const app::MediaTexture& texture : app::kMediaTextures)
    EXPECT_TRUE(std::filesystem::is_regular_file(app::MediaPath(root.string(), texture.RelativePath)))
        << texture.RelativePath;

  // The report is collected in memory, so a failed check prints what the tool said.
  std::ostringstream out;
  EXPECT_TRUE(CheckMediaTree(out, root.string())) << out.str();
  const std::string report = out.str();
  // The full path with the root in front shows which tree was read; the bare relative name would
  // match for any root.
  EXPECT_NE(report.find(root.string() + "/texturas/tunnel2.bmp: OK"), std::string::npos) << report;
  EXPECT_NE(report.find("Photos (" + root.string() + "/fotos/*.jpg"), std::string::npos) << report;
  EXPECT_NE(report.find(root.string() + "/musica/359DOT60.IT: OK"), std::string::npos) << report;
}
