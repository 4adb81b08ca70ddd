/*
 * Checks how music is started, paused, resumed and released, and how a packed peak level becomes
 * the number in MusicLevel. Two tests need no sound device: one feeds plain numbers to
 * MusicLevelFromPacked, the other renders module streams by hand and converts their PackedLevel.
 * The rest use a fixture on SDL's dummy audio driver, passing one MusicState through the calls
 * while message boxes are captured for inspection. The driver variable and the playing music both
 * live outside that state, so the fixture resets them around each test.
 */
#include "app/Music.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "AudioPlayerTestModules.h"
#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "platform/AudioPlayer.h"
#include "TestSystem.h"

using namespace app;
using namespace testmodules;

namespace {

const char* const kNoModuleText = "No puedo crear el Stream Digital, no se encuentra el fichero XM";

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironment("SDL_AUDIODRIVER", "dummy");
    music = MusicState{};
  }
  void TearDown() override {
    ReleaseMusic();
    // NoSoundDeviceShowsTheSecondBox changes this process-wide variable, so it is put back for
    // whatever test runs next.
    SetEnvironment("SDL_AUDIODRIVER", "dummy");
    music = MusicState{};
  }

  // The show's idle passes: reads the level until it is `level` or two seconds have passed.
  bool ReadUntilLevel(int32_t level) {
    // Polling is needed because the level depends on how far playback has got, not on the call
    // itself. The level is compared before the deadline, so at least one read happens.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      ReadMusicLevel(music);
      if (music.MusicLevel == level) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void ExpectSilentShowGoesOn() {
    EXPECT_EQ(music.MusicHandle, 0u);
    // A nonzero start value proves that the read writes 0 rather than leaving the field alone. The
    // calls after it pass simply by returning, including the second release.
    music.MusicLevel = 7;
    ReadMusicLevel(music);
    EXPECT_EQ(music.MusicLevel, 0);
    PauseMusic(music);
    ResumeMusic(music);
    ReleaseMusic();
    ReleaseMusic();
  }

  MusicState music;  // a fresh state per test
  TempDir dir;
  MessageBoxCapture boxes;
};

}  // namespace

// The right peak sits in the high 16 bits and the left in the low 16, so the right side dominates.
// The halves show the rounding: 307500 is 1.5 and goes up to 2, while 512500 is 2.5 and goes down
// to 2.
TEST(MusicLevelFromPacked, DividesBy205000AndRoundsHalvesToEven) {
  struct Case {
    uint32_t packed;
    int32_t level;
  } cases[] = {
      {0, 0},
      {1u << 16, 0},          // right 1, left 0: 0.32
      {2u << 16, 1},          // right 2: 0.64
      {0xFFFF, 0},            // the whole left half alone stays below 0.32
      {102500, 0},            // 0.5
      {307500, 2},            // 1.5
      {512500, 2},            // 2.5
      {3177500, 16},          // 15.5
      {3177499, 15},
      {128u << 16, 41},       // right at full scale: 40.9
      {0xFFFFFFFFu, 20951},   // 20951.3, no overflow
  };
  for (const Case& c : cases) EXPECT_EQ(MusicLevelFromPacked(c.packed), c.level) << c.packed;
}

// MusicLevel on rendered audio, as the idle passes would read it every 10 ms: the right-hand beat at
// half scale gives 20 (64 x 65536 / 205000 = 20.5, plus the left tone's 32 / 205000) while it is in the
// meter's window and 0 otherwise; a left-only module at full scale never gets above 0.
TEST(MusicLevelFromPacked, OnRenderedAudio) {
  auto beat = platform::ModuleStream::Load(BeatModule(16384, 64, 8192, 0), true, kRate, {1, 0});
  auto left = platform::ModuleStream::Load(BeatModule(32767, 0, 32767, 0), true, kRate, {1, 0});
  ASSERT_TRUE(beat && left);
  constexpr int chunk = 441;
  std::vector<float> buffer(2 * chunk);
  int beatsSeen = 0, highest = 0, highestLeft = 0;
  bool inBeat = false;
  for (int end = chunk; end <= 2 * kSongFrames; end += chunk) {
    beat->Render(buffer.data(), chunk);
    left->Render(buffer.data(), chunk);
    const int32_t level = MusicLevelFromPacked(beat->PackedLevel());
    ASSERT_TRUE(level == 0 || level == 20) << level << " at frame " << end;
    const int sinceBeat = end % kBeatFrames;  // the window holds the frames [end - 882, end)
    // The click fills the first kClickFrames of a beat. At 0 the window ends just before the new
    // click; at 441 it covers half a window of it; from kClickFrames + 882 on, the window starts
    // after the click's last frame.
    const bool clickHeard = sinceBeat > 0 && sinceBeat < kClickFrames + 882;
    EXPECT_EQ(level == 20, clickHeard) << "at frame " << end;
    // Only the step from 0 to 20 counts, since one click stays in the window over several chunks.
    if (level == 20 && !inBeat) ++beatsSeen;
    inBeat = level == 20;
    highest = std::max(highest, level);
    highestLeft = std::max(highestLeft, MusicLevelFromPacked(left->PackedLevel()));
    // The packed value is checked directly because rounding would hide a small leak: a right peak
    // of 1 gives 0.32, which still reads as level 0.
    ASSERT_EQ(left->PackedLevel() >> 16, 0u);
  }
  EXPECT_EQ(beatsSeen, 2 * kSongFrames / kBeatFrames);
  EXPECT_EQ(highest, 20);
  EXPECT_EQ(highestLeft, 0);
}

TEST_F(MusicTest, PlaysPausesResumesAndReleases) {
  const std::string file = dir.Write("media/musica/tone.it", ToneModule(16384, 64));
  StartMusic(music, file);
  EXPECT_TRUE(boxes.Boxes.empty());
  ASSERT_NE(music.MusicHandle, 0u);
  EXPECT_TRUE(ReadUntilLevel(20)) << "right at half scale: 64 x 65536 / 205000";

  PauseMusic(music);
  ReadMusicLevel(music);
  EXPECT_EQ(music.MusicLevel, 0) << "read while paused";
  PauseMusic(music);
  ReadMusicLevel(music);
  EXPECT_EQ(music.MusicLevel, 0);

  ResumeMusic(music);
  EXPECT_TRUE(ReadUntilLevel(20));
  ResumeMusic(music);
  EXPECT_TRUE(ReadUntilLevel(20)) << "a resume of playing music changes nothing";

  // ReleaseMusic takes no state and so cannot clear the handle; reading through the stale one must
  // still give 0.
  const uint32_t handle = music.MusicHandle;
  ReleaseMusic();
  EXPECT_EQ(music.MusicHandle, handle) << "the release leaves the handle alone";
  ReadMusicLevel(music);
  EXPECT_EQ(music.MusicLevel, 0);
}

TEST_F(MusicTest, StartingAgainReleasesTheEarlierStart) {
  const std::string file = dir.Write("tone.it", ToneModule(16384, 64));
  StartMusic(music, file);
  const uint32_t first = music.MusicHandle;
  StartMusic(music, file);
  EXPECT_TRUE(boxes.Boxes.empty());
  EXPECT_NE(music.MusicHandle, 0u);
  EXPECT_NE(music.MusicHandle, first);
  EXPECT_TRUE(ReadUntilLevel(20));
}

TEST_F(MusicTest, ModulesThatCannotLoadShowTheThirdBoxAndTheShowGoesOnSilent) {
  const std::vector<uint8_t> module = ToneModule(16384, 64);
  const std::string text = "Feliz Navidad: this is a text file.\n";
  const std::string cases[] = {
      dir.File("media/musica/359DOT60.IT"),
      dir.Write("renamed.IT", std::vector<uint8_t>(text.begin(), text.end())),
      dir.Write("truncated.IT", std::vector<uint8_t>(module.begin(), module.begin() + 0x50)),
      dir.Write("empty.IT", std::vector<uint8_t>{}),
      dir.File(""),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    boxes.Boxes.clear();
    // A leftover nonzero handle shows that a failed start sets it to 0 itself.
    music.MusicHandle = 99;
    StartMusic(music, path);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kNoModuleText);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Sound");
    EXPECT_EQ(boxes.Boxes[0].Icon, platform::MessageIcon::Error);
    ExpectSilentShowGoesOn();
  }
}

TEST_F(MusicTest, NoSoundDeviceShowsTheSecondBox) {
  SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
  // The module is a valid one, so the box can only come from the device.
  StartMusic(music, dir.Write("tone.it", ToneModule(16384, 64)));
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "No se puede cargar el sistema de sonido digital");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Sonido");
  EXPECT_EQ(boxes.Boxes[0].Icon, platform::MessageIcon::Error);
  EXPECT_EQ(platform::ToDisplayText(boxes.Boxes[0].Text), boxes.Boxes[0].Text);
  ExpectSilentShowGoesOn();
}

TEST_F(MusicTest, ReleaseWithoutAStartIsSafe) {
  ReleaseMusic();
  ReadMusicLevel(music);
  EXPECT_EQ(music.MusicLevel, 0);
  PauseMusic(music);
  ResumeMusic(music);
  ReleaseMusic();
}
