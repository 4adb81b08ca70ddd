// darorad-check over what POSIX file systems hold (FIFOs, links), and the tool itself run through the shell.
// Skipped on Windows: made with FIFOs and links, and runs the tool through a POSIX shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "DefaultMedia.h"
#include "TempDir.h"
#include "app/CommandLine.h"
#include "tools/check/MediaCheck.h"
#include "tools/media/DefaultModule.h"
#include "tools/media/MediaImages.h"

namespace {
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// Named as photos, but nothing the search takes: a FIFO, a link to nothing, a link loop; each is named
// with its reason.
TEST(MediaCheck, PhotoNamesTheSearchCannotTakeAreNamedWithTheirReason) {
  TempDir dir;
  const std::filesystem::path media = dir.Path() / "mi tarjeta";
  WriteDefaultMedia(media);
  // Named as photos, but nothing the search takes: a FIFO, a link to nothing, a link loop.
  ASSERT_EQ(mkfifo((media / "fotos/tubo.jpg").c_str(), 0600), 0);
  std::filesystem::create_symlink("nada.jpg", media / "fotos/roto.jpg");
  std::filesystem::create_symlink("vuelta-b.jpg", media / "fotos/vuelta-a.jpg");
  std::filesystem::create_symlink("vuelta-a.jpg", media / "fotos/vuelta-b.jpg");

  std::ostringstream out;
  CheckMediaTree(out, media.string());
  const std::string report = out.str();
  const std::string fotos = media.string() + "/fotos/";
  for (const std::string& line : {
           "  " + fotos + "tubo.jpg: not shown: not a regular file (a FIFO)\n",
           "  " + fotos + "roto.jpg: not shown: a link to nothing\n",
           "  " + fotos + "vuelta-a.jpg: not shown: too many levels of symbolic links: a link loop\n",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
}

// A file named on the command line that is a link loop is said so.
TEST(MediaCheck, ANamedLinkLoopIsSaidSo) {
  TempDir dir;
  std::filesystem::create_symlink("vuelta-b", dir.Path() / "vuelta-a");
  std::filesystem::create_symlink("vuelta-a", dir.Path() / "vuelta-b");
  std::ostringstream out;
  EXPECT_FALSE(CheckNamedFile(out, dir.File("vuelta-a")));
  EXPECT_NE(out.str().find("vuelta-a: too many levels of symbolic links: a link loop\n"), std::string::npos) << out.str();
}

namespace {
struct ToolRun {
  int status = -1;
  std::string out, err;
};
// darorad-check with these arguments (already quoted for the shell), run in `folder` under `env` (a
// prefix for env(1), such as "-u XDG_DATA_HOME HOME=/x").
ToolRun RunCheckTool(const std::filesystem::path& folder, const std::string& args, const std::string& env = "") {
  const std::string out = (folder / "check.out").string(), err = (folder / "check.err").string();
  const int status = std::system(("cd '" + folder.string() + "' && env " + env + " '" + DARORAD_CHECK_TOOL + "' " +
                                  args + " >'" + out + "' 2>'" + err + "'")
                                     .c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}
}  // namespace

// A --media that is no folder and a --lines that is no file are refused before anything is checked, as
// the show refuses them (exit status 2, the same reason).
TEST(MediaCheck, ToolRefusesWhatTheShowRefuses) {
  TempDir dir;
  dir.Write("a-file", "x");
  std::filesystem::create_symlink("loop-b", dir.Path() / "loop-a");
  std::filesystem::create_symlink("loop-a", dir.Path() / "loop-b");
  WriteDefaultImages(dir.Path() / "card");
  const struct {
    std::string args, error;
  } cases[] = {
      {"--media a-file", "darorad-check: --media: \"a-file\" is not a folder (a file)\n"},
      {"--media nothing", "darorad-check: --media: \"nothing\" is not a folder (no such file or folder)\n"},
      {"--media loop-a", "darorad-check: --media: \"loop-a\" is not a folder (too many levels of symbolic links: a link loop)\n"},
      {"--media card --lines loop-a", "darorad-check: --lines: loop-a: too many levels of symbolic links: a link loop\n"},
      {"--lines none.txt", "darorad-check: --lines: none.txt: no such file\n"},
      {"--lines card", "darorad-check: --lines: card: a folder\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunCheckTool(dir.Path(), c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.err, c.error) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
  }
}

// With no media folder anywhere the check says how to write the default card, as the show does: from a
// build tree, the tree's own make-media.
TEST(MediaCheck, ToolWithoutAnyMediaFolderSaysHowToWriteOne) {
  TempDir dir;
  const std::string home = dir.File("home");
  std::filesystem::create_directory(home);
  const ToolRun run = RunCheckTool(dir.Path(), "", "-u XDG_DATA_HOME HOME='" + home + "'");
  EXPECT_EQ(run.status, 1);
  const std::string buildTree = std::filesystem::path(DARORAD_CHECK_TOOL).parent_path().string();
  EXPECT_NE(run.out.find("no media folder found (looked for media, " + home + "/.local/share/darorad/media"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("); write the default card with: " + buildTree + "/make-media .\n"), std::string::npos)
      << run.out;
}
