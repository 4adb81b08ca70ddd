// The loaders' failure paths and the routing by name: no texture is built, so no GL context is needed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "tests/unit/TextureFixtures.h"
#include "textures/PixelBuffer.h"
#include "textures/TextureCheck.h"
#include "textures/TextureKind.h"
#include "textures/TextureLoader.h"

using textures::PixelBuffer;
using textures::TextureError;
using textures::TextureCheck;
using textures::CheckTextureFile;
using textures::TextureKind;
using textures::LoadTextureFile;

TEST(TextureKind, RoutesByTheLastFourCharactersIgnoringAsciiCase) {
  struct Case {
    const char* name;
    const char* ending;  // the kind's, or nullptr for none
  } cases[] = {
      {"a.Jpg", ".JPG"}, {"A.JPG", ".JPG"},   {"fotos/x.bmp.jpg", ".JPG"}, {"t.bmp", ".BMP"},
      {"T.TGA", ".TGA"}, {"x.jpeg", nullptr}, {"jpg", nullptr},            {".jp", nullptr},
      {"", nullptr},     {".JPG", ".JPG"},    {"x.jpg ", nullptr},         {"x.\xCApg", nullptr},
  };
  for (const Case& c : cases) {
    const textures::TextureKind* kind = textures::TextureKindOf(c.name);
    if (!c.ending) {
      EXPECT_EQ(kind, nullptr) << c.name;
    } else {
      ASSERT_NE(kind, nullptr) << c.name;
      EXPECT_STREQ(kind->Ending, c.ending) << c.name;
    }
  }
  EXPECT_EQ(textures::TextureEndingsText(), ".bmp, .jpg or .tga");
}

TEST(TextureLoader, FailedLoadsShowTheirBoxAndKeepTheVariable) {
  TempDir dir;
  const std::string shortBmp = dir.Write("short.bmp", MakeBmp({}, Ramp(10)));
  const std::string text = dir.Write("text.Jpg", "hello");
  struct Case {
    std::string name, text, caption;
  } cases[] = {
      {shortBmp, "Error reading bitmap data", "BMP Unit"},
      {dir.File("none.bmp"), "Error opening " + dir.File("none.bmp"), "BMP Unit"},
      {text, "Couldn't load JPG - \"" + text + "\"", "BMP Unit"},
      {dir.File("x.bmp.JPG"), "Couldn't load JPG - \"" + dir.File("x.bmp.JPG") + "\"", "BMP Unit"},
      {dir.File("none.tga"), "File not found  - " + dir.File("none.tga"), "TGA Texture"},
  };
  for (const Case& c : cases) {
    MessageBoxCapture boxes;
    GLuint texture = 1234;
    LoadTextureFile(c.name, texture);
    EXPECT_EQ(texture, 1234u) << c.name;
    ASSERT_EQ(boxes.Boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.Boxes[0].Text, c.text);
    EXPECT_EQ(boxes.Boxes[0].Caption, c.caption);
    EXPECT_EQ(boxes.Boxes[0].Icon, platform::MessageIcon::None);
  }
}

TEST(TextureLoader, OtherEndingsRunNoLoaderAndShowNothing) {
  TempDir dir;
  const std::string jpeg = dir.Write("photo.jpeg", EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 100).data(), 100));
  MessageBoxCapture boxes;
  GLuint texture = 77;
  for (const std::string& name : {jpeg, std::string("jpg"), std::string("a.b"), dir.File("x.png")}) LoadTextureFile(name, texture);
  EXPECT_EQ(texture, 77u);
  EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(TextureLoader, ExceptionsPassThrough) {
  TempDir dir;
  const std::string stub = dir.Write("stub.tga", Bytes(5, 0));
  MessageBoxCapture boxes;
  GLuint texture = 5;
  EXPECT_THROW(LoadTextureFile(stub, texture), TextureError);
  EXPECT_EQ(texture, 5u);
  EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(TextureCheck, OneLinePerFileWithSizeOrTheShowsMessage) {
  TempDir dir;
  const std::string bmp = dir.Write("t.bmp", MakeBmp({.Width = 5, .Height = 1}, Ramp(16)));
  const std::string tga = dir.Write("t.TGA", MakeTga({.Depth = 32}, Ramp(16)));
  const std::string jpg = dir.Write("p.jpg", EncodeJpeg(9, 4, Bytes(9 * 4 * 3, 100).data(), 100));
  const std::string bad = dir.Write("bad.bmp", MakeBmp({.BitCount = 8}, Ramp(24)));
  const std::string stub = dir.Write("stub.tga", Bytes(3, 0));
  // Only regular files are read: a FIFO (which would block an open for ever), a device, a folder.
  for (const char* name : {"fifo.jpg", "fifo.bmp", "fifo.tga"}) ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.File("zero.jpg").c_str()), 0);
  std::filesystem::create_directory(dir.File("folder.jpg"));
  const std::string fifoTga = dir.File("fifo.tga");
  struct Case {
    std::string name, line;
    bool ok;
  } cases[] = {
      {dir.File("fifo.jpg"), dir.File("fifo.jpg") + ": Couldn't load JPG - \"" + dir.File("fifo.jpg") + "\" (not a regular file)", false},
      {dir.File("zero.jpg"), dir.File("zero.jpg") + ": Couldn't load JPG - \"" + dir.File("zero.jpg") + "\" (not a regular file)", false},
      {dir.File("fifo.bmp"), dir.File("fifo.bmp") + ": Error opening " + dir.File("fifo.bmp") + " (not a regular file)", false},
      {fifoTga, fifoTga + ": Couldn't open \"" + fifoTga + "\": not a regular file", false},
      {dir.File("folder.jpg"), dir.File("folder.jpg") + ": Couldn't load JPG - \"" + dir.File("folder.jpg") + "\" (is a folder)", false},
      {dir.File("none.bmp"), dir.File("none.bmp") + ": Error opening " + dir.File("none.bmp") + " (No such file or directory)", false},
      {bmp, bmp + ": OK 5x1 RGB", true},
      {tga, tga + ": OK 2x2 RGBA", true},
      {jpg, jpg + ": OK 9x4 RGB", true},  // a JPEG has no alpha, though its decoder hands on four bytes a pixel
      {bad, bad + ": Error reading bitmap data", false},
      {stub, stub + ": Couldn't read \"" + stub + "\": the file is shorter than the 18-byte TGA header", false},
      {dir.File("a.png"), dir.File("a.png") + ": not loaded: the name does not end in .bmp, .jpg or .tga", false},
  };
  for (const Case& c : cases) {
    const TextureCheck check = CheckTextureFile(c.name);
    EXPECT_EQ(check.Line, c.line);
    EXPECT_EQ(check.Ok, c.ok) << c.name;
  }
}

TEST(TextureCheck, ToolExitsZeroOnlyWhenEveryFileLoads) {
  TempDir dir;
  const std::string good = dir.Write("g.bmp", MakeBmp({}, Ramp(24)));
  const std::string bad = dir.File("missing.tga");
  const std::string out = dir.File("out.txt");
  const auto run = [&](const std::string& args) {
    const int status = std::system((std::string(DARORAD_CHECK_TOOL) + " " + args + " > '" + out + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto output = [&] {
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The first line names the memory budget.
  const auto lines = [&] {
    const std::string all = output();
    EXPECT_EQ(all.rfind("Pictures may use up to ", 0), 0u) << all;
    return all.substr(all.find('\n') + 1);
  };
  EXPECT_EQ(run("'" + good + "'"), 0);
  EXPECT_EQ(lines(), good + ": OK 4x2 RGB\n");
  EXPECT_EQ(run("'" + good + "' '" + bad + "'"), 1);
  EXPECT_EQ(lines(), good + ": OK 4x2 RGB\n" + bad + ": File not found  - " + bad + " (No such file or directory)\n");
}

// Out of file descriptors, the line says so instead of blaming the file.
TEST(TextureCheck, SaysWhyAGoodFileCouldNotBeOpened) {
  TempDir dir;
  const std::string jpg = dir.Write("p.jpg", EncodeJpeg(9, 4, Bytes(9 * 4 * 3, 100).data(), 100));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  const TextureCheck check = CheckTextureFile(jpg);
  for (int fd : held) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(check.Line, jpg + ": Couldn't load JPG - \"" + jpg + "\" (Too many open files)");
  EXPECT_TRUE(CheckTextureFile(jpg).Ok);
}
