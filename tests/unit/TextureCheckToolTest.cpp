// darorad-check given texture files, run as a user runs it: one line per file, exit status 0 only when
// every file loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "TestSystem.h"
#include "platform/Utf8Path.h"
#include "tests/unit/TextureFixtures.h"

namespace {

std::string CheckTool() {
  return platform::Utf8FromPath(std::filesystem::absolute(platform::PathFromUtf8(DARORAD_CHECK_TOOL)).make_preferred());
}

// What follows the memory budget's line, with Windows' "\r\n" as "\n".
std::string FileLines(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  EXPECT_EQ(text.rfind("Pictures may use up to ", 0), 0u) << text;
  return text.substr(text.find('\n') + 1);
}

}  // namespace

TEST(TextureCheckTool, ExitsZeroOnlyWhenEveryFileLoads) {
  TempDir dir;
  const std::string good = dir.Write("Mamá/g.bmp", MakeBmp({}, Ramp(24)));
  const std::string bad = dir.File("missing.tga");
  const std::string folder = platform::Utf8FromPath(dir.Path());
  const ProgramRun one = RunProgram(CheckTool(), {good}, folder);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(FileLines(one.out), good + ": OK 4x2 RGB\n");
  const ProgramRun two = RunProgram(CheckTool(), {good, bad}, folder);
  EXPECT_EQ(two.status, 1);
  const std::string lines = FileLines(two.out);
  EXPECT_EQ(lines.rfind(good + ": OK 4x2 RGB\n" + bad + ": File not found  - " + bad + " (", 0), 0u) << lines;
}
