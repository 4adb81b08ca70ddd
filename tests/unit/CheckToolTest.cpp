// darorad-check itself, run as a user runs it: its refusals and the hint without any media folder, in
// the system's own paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestSystem.h"
#include "platform/Utf8Path.h"
#include "tools/media/MediaImages.h"

namespace {

// The tool's file as the system names it ("Z:\...\darorad-check.exe" on Windows).
std::string CheckTool() {
  return platform::Utf8FromPath(std::filesystem::absolute(platform::PathFromUtf8(DARORAD_CHECK_TOOL)).make_preferred());
}

// A Windows program's text output ends its lines with "\r\n".
std::string WithNewlines(std::string text) {
  if (!kOnWindows) return text;
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// As a Windows command line needs a path: in quotes when it holds a space.
std::string Argument(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

// A --media that is no folder and a --lines that is no file are refused before anything is checked, as
// the show refuses them (exit status 2, the same reason). Link loops: MediaCheckPosixTest.
TEST(CheckTool, RefusesWhatTheShowRefuses) {
  TempDir dir;
  dir.Write("a-file", "x");
  WriteDefaultImages(dir.Path() / "card");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--media", "a-file"}, "darorad-check: --media: \"a-file\" is not a folder (a file)\n"},
      {{"--media", "nothing"}, "darorad-check: --media: \"nothing\" is not a folder (no such file or folder)\n"},
      {{"--lines", "none.txt"}, "darorad-check: --lines: none.txt: no such file\n"},
      {{"--lines", "card"}, "darorad-check: --lines: card: a folder\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(CheckTool(), c.args, platform::Utf8FromPath(dir.Path()));
    EXPECT_EQ(run.status, 2) << c.args.back();
    EXPECT_EQ(WithNewlines(run.err), c.error) << c.args.back();
    EXPECT_EQ(run.out, "") << c.args.back();
  }
}

// With no media folder anywhere the check says how to write the default card, with the user's card in
// the data folder the environment names (a name with an accent and a space): from a Linux build tree the
// tree's own make-media; on Windows make-media's file beside the tool, and the folder in quotes.
TEST(CheckTool, WithoutAnyMediaFolderSaysHowToWriteOne) {
  TempDir dir;
  const std::string data = dir.File("Mamá Lía");
  std::filesystem::create_directory(platform::PathFromUtf8(data));
  const std::string tool = CheckTool();
  const std::string toolFolder = platform::Utf8FromPath(platform::PathFromUtf8(tool).parent_path());
  ProgramRun run;
  std::string userCard, command;
  if (kOnWindows) {
    run = RunProgram(tool, {}, platform::Utf8FromPath(dir.Path()), {{"APPDATA", data}});
    userCard = data + "\\darorad\\media";
    command = Argument(toolFolder + "\\darorad-make-media.exe") + " " + Argument(data + "\\darorad");
  } else {
    run = RunProgram(tool, {}, platform::Utf8FromPath(dir.Path()), {{"XDG_DATA_HOME", data}});
    userCard = data + "/darorad/media";
    command = toolFolder + "/make-media .";
  }
  run.out = WithNewlines(run.out);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("no media folder found (looked for media, " + userCard + ", "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("); write the default card with: " + command + "\n"), std::string::npos) << run.out;
}
