/*
 * These tests build a media folder in a temporary directory from the generated default card, then
 * remove, add or damage files in it. They run the check into a string stream and test two things:
 * the verdict returned as a bool, and fragments of the report text. CheckIn goes through the
 * working folder, so its report names paths relative to it, as in "media/saludo.txt". The other
 * tree tests pass the folder explicitly, and the last two tests check files given by path.
 * Fragments are looked up one at a time, so a failure prints the whole report beside the fragment
 * that was not found.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "DefaultMedia.h"
#include "ExifSegment.h"
#include "TempDir.h"
#include "WorkingFolder.h"
#include "platform/AudioPlayer.h"
#include "textures/DecodeLimits.h"
#include "tools/check/MediaCheck.h"
#include "tools/media/DefaultModule.h"
#include "tools/media/MediaImages.h"

using textures::DecodeLimits;

namespace {
// Runs the check in `dir`, as the tool runs in the show's folder.
bool CheckIn(const TempDir& dir, std::string& report) {
  // The report is collected in a local stream and handed over even when the check fails, since the
  // failing cases are the ones whose wording matters most.
  std::ostringstream out;
  // The lambda limits the life of the WorkingFolder object to the check itself; it is gone before
  // the report is copied out and before the caller makes its assertions.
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
  for (const char* line : {
           "  9. media/fotos/viaje/09-panorama.jpg: OK 900x400 RGB, shown stretched to 4:3\n",
           "  2. media/fotos/02-atardecer.jpg: OK 800x600 RGB, shown whole at 4:3\n",
           "  not shown: media/fotos/viaje/10-puerto.jpg (only the first nine photos are shown)\n",
           "359DOT60.IT: OK Impulse Tracker",
           // The lines the scroller shows, numbered.
           "  media/saludo.txt: OK 13 of 13 lines\n     1. Tulumbo\n     2. quiere\n",
           "    13. Y TU!!!\nThe show would start",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
}

// With --fit crop, each photo that is not 4:3 is named with the part of it that is shown.
TEST(MediaCheck, CroppedPhotosAreNamedWithTheShapeShown) {
  TempDir dir;
  WriteDefaultMedia(dir.Path() / "media");
  std::ostringstream out;
  // This call names the folder in full, so no working folder is needed. The fit mode changes only
  // the wording for photos that are not 4:3; the card still passes.
  EXPECT_TRUE(CheckMediaTree(out, (dir.Path() / "media").string(), "", app::PhotoFit::Crop));
  for (const std::string& line : {
           // The cut keeps the shorter side relative to 4:3 and trims the other. For 900x400 the
           // height stays and the width becomes 400 * 4 / 3 = 533, rounded down; for 480x640 the
           // width stays and the height becomes 480 * 3 / 4 = 360. An 800x600 photo is 4:3 already
           // and loses nothing.
           std::string("09-panorama.jpg: OK 900x400 RGB, shown cut to its centred 533x400 (4:3, --fit crop)\n"),
           std::string("04-nevada.jpg: OK 480x640 RGB, shown cut to its centred 480x360 (4:3, --fit crop)\n"),
           std::string("02-atardecer.jpg: OK 800x600 RGB, shown whole at 4:3\n"),
       })
    EXPECT_NE(out.str().find(line), std::string::npos) << line << " in\n" << out.str();
}

// Without a saludo.txt the card shows the designed lines, and the check lists them.
TEST(MediaCheck, WithoutAGreetingFileTheDesignedLinesAreListed) {
  TempDir dir;
  WriteDefaultMedia(dir.Path() / "media");
  // The greeting is optional: with everything else in place the check must still return true.
  std::filesystem::remove(dir.Path() / "media/saludo.txt");
  std::string report;
  EXPECT_TRUE(CheckIn(dir, report));
  EXPECT_NE(report.find("media/saludo.txt: none; the show has its own thirteen lines\n     1. Tulumbo\n"),
            std::string::npos)
      << report;
}

TEST(MediaCheck, MissingTextureFewPhotosAndNoModuleAreEachReported) {
  TempDir dir;
  // Only the images are generated here, so the one file under the module's name is the text
  // written below.
  WriteDefaultImages(dir.Path() / "media");
  std::filesystem::remove(dir.Path() / "media/texturas/Dado-3.jpg");
  // Removing the subfolder leaves the six photos directly in fotos, which is the count the report
  // must give.
  std::filesystem::remove_all(dir.Path() / "media/fotos/viaje");
  dir.Write("media/musica/359DOT60.IT", "not a module");
  std::string report;
  // Three separate problems must show up in one report, so the check has to carry on after the
  // first failure instead of stopping there.
  EXPECT_FALSE(CheckIn(dir, report));
  EXPECT_NE(report.find("Couldn't load JPG - \"media/texturas/Dado-3.jpg\""), std::string::npos) << report;
  EXPECT_NE(report.find("only 6 found"), std::string::npos) << report;
  EXPECT_NE(report.find("359DOT60.IT: not a module libopenmpt plays"), std::string::npos) << report;
}

namespace {
// Reads the whole file unchanged; binary mode keeps line-ending translation away from JPEG data. A
// file that does not open gives an empty string, and the insert at offset 2 below would then throw
// std::out_of_range.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// A card in a folder of its own, checked from elsewhere: files the photo search passes over, a photo a
// camera stored on its side, greeting lines with a character the font lacks.
TEST(MediaCheck, AnotherMediaFolderWithSkippedFilesATurnedPhotoAndOwnLines) {
  TempDir dir;
  const std::filesystem::path media = dir.Path() / "mi tarjeta";
  WriteDefaultMedia(media);
  std::string photo = ReadBytes(media / "fotos/01-mediodia.jpg");
  // EXIF orientation 6 marks a picture to be turned a quarter turn for viewing, so the stored
  // 640x480 is expected to be reported as upright 480x640, and as stretched because that shape is
  // no longer 4:3.
  const std::vector<uint8_t> tag = ExifOrientationSegment(6, false);
  // Offset 2 is just past the two-byte start-of-image marker that opens a JPEG file, where an
  // application segment may stand. The compressed picture data after it stays as it was.
  photo.insert(2, std::string(tag.begin(), tag.end()));
  dir.Write("mi tarjeta/fotos/01-mediodia.jpg", photo);
  // All of these hold just "x", so the advice expected for each has to come from its name. Two lie
  // in different folders from the rest of their kind to show that subfolders are reported too.
  for (const char* skipped : {"fotos/IMG_1.jpeg", "fotos/viaje/IMG_2.HEIC", "fotos/b.png", "fotos/c.webp", "fotos/notas.txt"})
    dir.Write("mi tarjeta/" + std::string(skipped), "x");
  // Three lines: one with an accented letter the font can draw, an empty one that still counts as
  // a line, and one starting with U+2744, which it cannot draw. The bytes are UTF-8, so that
  // character takes three bytes but is reported as one, at column 1.
  dir.Write("mi tarjeta/saludo.txt", "Feliz A\xC3\xB1o\n\n\xE2\x9D\x84 Nieve\n");

  std::ostringstream out;
  // Passed-over files and a character shown as "?" are notes, not failures, so the verdict stays
  // true.
  EXPECT_TRUE(CheckMediaTree(out, media.string()));
  const std::string report = out.str();
  const std::string fotos = media.string() + "/fotos/";
  for (const std::string& line : {
           "  1. " + fotos + "01-mediodia.jpg: OK 640x480 RGB, turned upright to 480x640, shown stretched to 4:3\n",
           "  2. " + fotos + "02-atardecer.jpg: OK 800x600 RGB, shown whole at 4:3\n",
           "  " + fotos + "IMG_1.jpeg: not shown: rename to .jpg",
           "  " + fotos + "b.png: not shown: convert to JPEG",
           "  " + fotos + "c.webp: not shown: convert to JPEG",
           "  " + fotos + "notas.txt: not shown: only *.jpg files are shown",
           "  " + fotos + "viaje/IMG_2.HEIC: not shown: convert to JPEG",
           "  " + media.string() + "/saludo.txt: OK 3 of 13 lines, 1 character(s) shown as \"?\"\n",
           std::string("saludo.txt: line 3: 1 character shows as \"?\" (no glyph in the card's font), U+2744 at "
                       "column 1\n"),
           std::string("     1. Feliz A\xC3\xB1o\n     2. (empty)\n     3. ? Nieve\n"),
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;

  // Fourteen lines is one more than the thirteen a card may show, the smallest count that must be
  // refused.
  dir.Write("mi tarjeta/saludo.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n");
  std::ostringstream tooMany;
  EXPECT_FALSE(CheckMediaTree(tooMany, media.string()));
  EXPECT_NE(tooMany.str().find("14 lines; a card shows at most 13; the show would not start"), std::string::npos)
      << tooMany.str();

  // The show's limits and words, from a file's first bytes however large it is (1 GB, sparse).
  dir.Write("mi tarjeta/saludo.txt", "Hola\n");
  std::filesystem::resize_file(media / "saludo.txt", uint64_t(1) << 30);
  std::ostringstream huge;
  EXPECT_FALSE(CheckMediaTree(huge, media.string()));
  EXPECT_NE(huge.str().find("saludo.txt: line 2 is longer than 400 characters; a card shows at most 400 on a line; "
                            "the show would not start"),
            std::string::npos)
      << huge.str();
}

// Music given by name is told by its content or its ending; pictures by their name, as the show takes
// them.
TEST(MediaCheck, NamedFiles) {
  TempDir dir;
  media::WriteDefaultModule(dir.Path() / "cancion.xm");
  // The same module under a picture's name: it must still be reported as music, which shows that
  // content is considered before the ending.
  media::WriteDefaultModule(dir.Path() / "cancion.jpg");
  const std::string noModule = dir.Write("ruido.mod", "not a module at all");
  // With a music ending, junk is reported as a module that does not play; the same kind of junk
  // without an ending, below, is neither music nor a picture. The ending decides which message
  // appears.
  const std::string junkXm = dir.Write("basura.xm", "not a module either");
  const std::string noEnding = dir.Write("ruido", "neither");
  const std::string jpeg = dir.Write("foto.jpeg", "x");
  WriteDefaultImages(dir.Path() / "media");
  const std::string photo = dir.File("media/fotos/viaje/09-panorama.jpg");
  const struct {
    std::string file;
    bool ok;
    std::string has;
  } cases[] = {
      {dir.File("cancion.xm"), true, ": OK Impulse Tracker 2.14, 30 s before it loops; the show plays it, looping, as musica/359DOT60.IT"},
      {dir.File("cancion.jpg"), true, ": OK Impulse Tracker"},
      {noModule, false, "ruido.mod: not a module libopenmpt plays"},
      {junkXm, false, "basura.xm: not a module libopenmpt plays"},
      {noEnding, false, "ruido: not loaded: neither music nor a picture"},
      {jpeg, false, ": not loaded: neither music nor a picture the show loads (.bmp, .jpg, .tga); rename to .jpg"},
      {dir.File("nada.xm"), false, "nada.xm: no such file\n"},
      {dir.File("nada.png"), false, "nada.png: no such file\n"},
      {photo, true, "09-panorama.jpg: OK 900x400 RGB, as a photo: shown stretched to 4:3\n"},
  };
  // Every case gets its own stream, so text from an earlier file cannot satisfy a later search.
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(CheckNamedFile(out, c.file), c.ok) << c.file;
    EXPECT_NE(out.str().find(c.has), std::string::npos) << out.str();
  }
}

// The memory budget is named once, before the first picture, and only when a picture is checked.
TEST(MediaCheck, TheBudgetLineComesOnlyWithPictures) {
  TempDir dir;
  media::WriteDefaultModule(dir.Path() / "cancion.it");
  dir.Write("saludo.txt", "Hola\n");
  WriteDefaultImages(dir.Path() / "media");
  const std::string module = dir.File("cancion.it"), lines = dir.File("saludo.txt");
  const std::string photo = dir.File("media/fotos/02-atardecer.jpg");
  const std::string tunnel = dir.File("media/texturas/tunnel2.bmp");
  std::ostringstream noPictures;
  // The greeting file is accepted by name as well, and its lines are listed as in a full check.
  // Neither file is a picture, so the budget line must be absent.
  EXPECT_TRUE(CheckNamedFiles(noPictures, {module, lines}));
  EXPECT_EQ(noPictures.str().find("Pictures may use"), std::string::npos) << noPictures.str();
  EXPECT_NE(noPictures.str().find(" 1. Hola\n"), std::string::npos) << noPictures.str();
  std::ostringstream pictures;
  EXPECT_TRUE(CheckNamedFiles(pictures, {module, photo, tunnel}));
  const std::string report = pictures.str();
  const size_t budget = report.find("Pictures may use");
  EXPECT_NE(budget, std::string::npos) << report;
  // find returns npos, the largest size_t, when the text is absent, so this also fails if the
  // module line is missing altogether.
  EXPECT_LT(report.find("cancion.it: OK"), budget) << report;
  EXPECT_LT(budget, report.find("02-atardecer.jpg: OK")) << report;
  // Searching again from one past the first hit finds a second budget line if there is one. Two
  // pictures are given so that a line printed per picture would be noticed.
  EXPECT_EQ(report.find("Pictures may use", budget + 1), std::string::npos) << report;
}
