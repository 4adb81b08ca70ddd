// The check of texture files over what POSIX systems hold: FIFOs, file descriptor limits, the check tool
// run through a POSIX shell.
// Skipped on Windows: made with FIFOs and file descriptor limits, and runs the tool through a POSIX shell.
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
