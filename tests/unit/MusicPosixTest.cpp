// The music when the process cannot have the memory a module needs.
// Skipped on Windows: made with an address-space limit (setrlimit), which Windows has no form of.
#include "app/Music.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "AudioPlayerTestModules.h"
#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "TestSystem.h"
#include "platform/MemoryRoom.h"

using namespace app;
using namespace testmodules;

namespace {

class MusicPosixTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEnvironment("SDL_AUDIODRIVER", "dummy"); }
  void TearDown() override { ReleaseMusic(); }

  MusicState music;
  TempDir dir;
  MessageBoxCapture boxes;
};

}  // namespace

// A module that is there but finds no memory to be read into gets a box that says so, not the box of a
// missing module. The case runs in a child process under an address-space limit that leaves room for the
// sound device but not for the file (AddressSanitizer reserves far more than any such limit).
TEST_F(MusicPosixTest, AModuleThatFindsNoMemoryIsNotCalledMissing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
  const std::string path = dir.Write("big.it", ToneModule(16384, 64));
  ASSERT_EQ(truncate(path.c_str(), off_t(200) << 20), 0);  // 200 MB, most of it a hole
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream status("/proc/self/status");
    std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    const std::optional<uint64_t> reserved = platform::VmSizeOf(text);
    if (!reserved) _exit(3);
    const rlimit limit{*reserved + (150ull << 20), *reserved + (150ull << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    StartMusic(music, path);
    const bool right = boxes.Boxes.size() == 1 && boxes.Boxes[0].Text == NoMemoryForModuleText(path) &&
                       boxes.Boxes[0].Caption == "Sound" && music.MusicHandle == 0;
    for (const platform::MessageBoxRequest& box : boxes.Boxes)
      if (!right) std::fprintf(stderr, "box: %s: %s\n", box.Caption.c_str(), box.Text.c_str());
    _exit(right ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(NoMemoryForModuleText("m/musica/x.it"),
            "Not enough memory to load the music m/musica/x.it; the show goes on without it.");
#endif
}
