#include "platform/AudioPlayer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "AudioPlayerTestModules.h"
#include "TempDir.h"
#include "TestSystem.h"

using namespace platform;
using namespace testmodules;

namespace {

const RenderOptions kExact{1, 0};

uint32_t Packed(uint32_t left, uint32_t right) { return left | (right << 16); }

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Each test picks its SDL audio driver; the player is released and the driver reset afterwards.
class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override { SetEnvironment("SDL_AUDIODRIVER", "dummy"); }
  void TearDown() override {
    BASS_Free();
    SetEnvironment("SDL_AUDIODRIVER", "dummy");
    UnsetEnvironment("SDL_DISKAUDIOFILE");
    UnsetEnvironment("SDL_DISKAUDIODELAY");
  }
  TempDir dir;
};

}  // namespace

TEST(LevelMeter, PeakScalesLinearlyToFullScale) {
  struct Case {
    float peak;
    uint32_t level;
  } cases[] = {{0.0f, 0},   {1.0f / 256, 0}, {1.5f / 128, 2}, {0.25f, 32},
               {0.5f, 64},  {1.0f, 128},     {3.0f, 128},     {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(LevelFromPeak(c.peak), c.level) << c.peak;
}

TEST(LevelMeter, CoversExactlyTheMostRecentWindow) {
  const size_t window = 882;
  LevelMeter meter(window);
  EXPECT_EQ(meter.Packed(), 0u);

  std::vector<float> loud = {-0.5f, 1.0f};  // one frame: left 0.5 (negative), right full scale
  meter.Add(loud.data(), 1);
  EXPECT_EQ(meter.Packed(), Packed(64, 128));

  std::vector<float> silence(2 * (window - 1), 0.0f);
  meter.Add(silence.data(), window - 1);
  EXPECT_EQ(meter.Packed(), Packed(64, 128)) << "the loud frame is still inside the window";
  meter.Add(silence.data(), 1);
  EXPECT_EQ(meter.Packed(), 0u) << "the loud frame has left the window";

  // A block longer than the window leaves only its last `window` frames.
  std::vector<float> block(2 * (window + 10), 0.0f);
  block[0] = block[1] = 1.0f;
  block[2 * 10] = 0.25f;
  meter.Add(block.data(), window + 10);
  EXPECT_EQ(meter.Packed(), Packed(32, 0));
}

// The level after every 10 ms of output, against levels worked out from the module: the click (right,
// half scale) shows while it lies inside the 20 ms window, the tone (left, quarter scale) always. Three
// loops, so a broken loop shows as well as a wrong range or swapped channels.
TEST(ModuleStream, LevelFollowsTheRenderedBeatOverSeveralLoops) {
  auto stream = ModuleStream::Load(BeatModule(16384, 64, 8192, 0), true, kRate, kExact);
  ASSERT_TRUE(stream);
  constexpr int chunk = 441, window = 882;
  std::vector<float> buffer(2 * chunk);
  int mismatches = 0;
  for (int end = chunk; end <= 3 * kSongFrames; end += chunk) {
    ASSERT_EQ(stream->Render(buffer.data(), chunk), size_t(chunk));
    const int from = std::max(0, end - window);
    bool clickInWindow = false;
    for (int beat = 0; beat * kBeatFrames < end; ++beat) {
      const int start = beat * kBeatFrames;
      if (start < end && start + kClickFrames > from) clickInWindow = true;
    }
    const uint32_t expected = Packed(32, clickInWindow ? 64 : 0);
    if (stream->PackedLevel() != expected && ++mismatches <= 5)
      ADD_FAILURE() << "at frame " << end << ": level " << std::hex << stream->PackedLevel() << ", expected "
                    << expected;
  }
  EXPECT_EQ(mismatches, 0);
}

// The end comes after the song's length and the short fade-out libopenmpt gives notes still sounding
// (at most 100 ms).
TEST(ModuleStream, WithoutTheLoopFlagTheSongEndsThenSilence) {
  auto stream = ModuleStream::Load(ToneModule(8192, 32), false, kRate, kExact);
  ASSERT_TRUE(stream);
  constexpr size_t chunk = 1000;
  std::vector<float> buffer(2 * chunk);
  size_t total = 0;
  for (;;) {
    const size_t got = stream->Render(buffer.data(), chunk);
    total += got;
    if (got < chunk) {
      for (size_t i = 2 * got; i < 2 * chunk; ++i) ASSERT_EQ(buffer[i], 0.0f) << "a short read is filled with silence";
      break;
    }
    ASSERT_LT(total, size_t(2 * kSongFrames)) << "the song does not end";
  }
  EXPECT_GE(total, size_t(kSongFrames));
  EXPECT_LE(total, size_t(kSongFrames) + kRate / 10);
  EXPECT_TRUE(stream->Ended());
  buffer.assign(buffer.size(), 1.0f);
  EXPECT_EQ(stream->Render(buffer.data(), chunk), 0u);
  EXPECT_EQ(buffer[0], 0.0f);
  EXPECT_EQ(stream->PackedLevel(), 0u);
}

// With the loop flag every read is full, and each pass through the song is the same frames as the
// first: no gap, no fade, no drift.
TEST(ModuleStream, LoopRepeatsTheSongFrameForFrame) {
  auto stream = ModuleStream::Load(BeatModule(16384, 64, 8192, 0), true, kRate, kExact);
  ASSERT_TRUE(stream);
  constexpr size_t chunk = 997;  // does not divide the song, so loops fall inside reads
  const size_t total = 3 * size_t(kSongFrames) + chunk;
  std::vector<float> out(2 * (total + chunk));
  size_t done = 0;
  while (done < total) {
    ASSERT_EQ(stream->Render(out.data() + 2 * done, chunk), chunk);
    done += chunk;
  }
  EXPECT_FALSE(stream->Ended());
  const size_t song = 2 * size_t(kSongFrames);
  for (size_t loop = 1; loop < 3; ++loop)
    EXPECT_EQ(0, std::memcmp(out.data(), out.data() + loop * song, song * sizeof(float))) << "loop " << loop;
  EXPECT_EQ(out[song + 1], 0.5f) << "the beat starts the next loop at once";
}

TEST(ModuleStream, RefusesWhatIsNotAModuleAndSurvivesTruncation) {
  const std::vector<uint8_t> module = BeatModule(16384, 64, 8192, 0);
  const std::string text = "This is a text file, not an Impulse Tracker module.\n";
  EXPECT_FALSE(ModuleStream::Load({}, true, kRate));
  EXPECT_FALSE(ModuleStream::Load(std::vector<uint8_t>(text.begin(), text.end()), true, kRate));
  EXPECT_FALSE(ModuleStream::Load(std::vector<uint8_t>(module.begin(), module.begin() + 0x60), true, kRate))
      << "cut inside the header";
  // Cut inside the sample data, the module still loads: what is there plays, nothing reads past the end.
  auto cut = ModuleStream::Load(std::vector<uint8_t>(module.begin(), module.end() - 1500), true, kRate);
  ASSERT_TRUE(cut);
  std::vector<float> buffer(2 * kRate);
  EXPECT_EQ(cut->Render(buffer.data(), kRate), size_t(kRate));
}

TEST(ModuleStream, PlaysOtherTrackerFormats) {
  auto stream = ModuleStream::Load(ProTrackerModule(), true, kRate, kExact);
  ASSERT_TRUE(stream);
  std::vector<float> buffer(2 * 4410);
  EXPECT_EQ(stream->Render(buffer.data(), 4410), 4410u);
  EXPECT_NE(stream->PackedLevel(), 0u);
}

TEST_F(AudioDevice, InterfaceVersionIsTwo) { EXPECT_EQ(BASS_GetVersion(), kAudioInterfaceVersion); }

TEST_F(AudioDevice, CallsBeforeInitialisationFailQuietly) {
  EXPECT_NE(BASS_Free(), 0);
  EXPECT_NE(BASS_Free(), 0);
  const std::string file = dir.Write("tone.it", ToneModule(8192, 64));
  EXPECT_EQ(BASS_MusicLoad(0, file.c_str(), 0, 0, kMusicLoop, 0), 0u);
  EXPECT_EQ(BASS_Start(), 0);
  EXPECT_EQ(BASS_MusicPlay(0), 0);
  EXPECT_EQ(BASS_ChannelPause(0), 0);
  EXPECT_EQ(BASS_ChannelResume(0), 0);
  EXPECT_EQ(BASS_ChannelGetLevel(0), 0u);
}

TEST_F(AudioDevice, InitialisationChecksItsArgumentsAndOpensOnce) {
  EXPECT_EQ(BASS_Init(2, kRate, 0, nullptr, nullptr), 0) << "only the default device";
  EXPECT_EQ(BASS_Init(kDefaultAudioDevice, 0, 0, nullptr, nullptr), 0);
  ASSERT_NE(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0);
  EXPECT_EQ(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0) << "already initialised";
  BASS_Free();
  EXPECT_NE(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0) << "again after the release";
}

TEST_F(AudioDevice, DriversThatCannotOpenGiveZero) {
  SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_EQ(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0);
  // The disk driver initialises, but its device cannot open a file in a missing folder.
  SetEnvironment("SDL_AUDIODRIVER", "disk");
  SetEnvironment("SDL_DISKAUDIOFILE", dir.File("missing/folder/out.raw").c_str());
  EXPECT_EQ(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0);
  SetEnvironment("SDL_AUDIODRIVER", "dummy");
  EXPECT_NE(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0) << "a failed attempt leaves nothing behind";
}

TEST_F(AudioDevice, LoadGivesAHandleOrZero) {
  ASSERT_NE(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0);
  EXPECT_EQ(BASS_MusicLoad(0, dir.File("missing.it").c_str(), 0, 0, kMusicLoop, 0), 0u);
  const std::string text = dir.Write("text.IT", std::string("not a module\n"));
  EXPECT_EQ(BASS_MusicLoad(0, text.c_str(), 0, 0, kMusicLoop, 0), 0u);
  const std::vector<uint8_t> module = ToneModule(8192, 64);
  const std::string file = dir.Write("tone.it", module);
  const uint32_t first = BASS_MusicLoad(0, file.c_str(), 0, 0, kMusicLoop, 0);
  EXPECT_NE(first, 0u);
  const uint32_t second = BASS_MusicLoad(1, module.data(), 0, uint32_t(module.size()), kMusicLoop, 0);
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(BASS_MusicPlay(first), 0) << "the earlier module was released";
  EXPECT_NE(BASS_MusicPlay(second), 0);
}

// Real time on the dummy driver: the level of a constant right-hand tone, no callback while paused,
// the level 0 while paused, and the resume going on from where the pause stopped.
TEST_F(AudioDevice, PauseStopsTheCallbacksAndResumeGoesOn) {
  ASSERT_NE(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0);
  BASS_Start();
  const uint32_t handle = BASS_MusicLoad(0, dir.Write("tone.it", ToneModule(16384, 64)).c_str(), 0, 0, kMusicLoop, 0);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(BASS_ChannelGetLevel(handle), 0u) << "loaded, not playing";
  ASSERT_NE(BASS_MusicPlay(handle), 0);
  ASSERT_TRUE(WaitFor([] { return AudioModulePositionSeconds() > 0.2; }));
  EXPECT_EQ(BASS_ChannelGetLevel(handle), Packed(0, 64));
  EXPECT_EQ(BASS_ChannelGetLevel(handle + 1), 0u);

  ASSERT_NE(BASS_ChannelPause(handle), 0);
  EXPECT_NE(BASS_ChannelPause(handle), 0) << "pausing again is harmless";
  const uint64_t framesAtPause = AudioFramesRendered();
  const double positionAtPause = AudioModulePositionSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(AudioFramesRendered(), framesAtPause) << "a callback ran while paused";
  EXPECT_EQ(BASS_ChannelGetLevel(handle), 0u);

  ASSERT_NE(BASS_ChannelResume(handle), 0);
  ASSERT_TRUE(WaitFor([&] { return AudioFramesRendered() > framesAtPause; }));
  const double positionAfterResume = AudioModulePositionSeconds();
  EXPECT_GT(positionAfterResume, positionAtPause);
  EXPECT_LT(positionAfterResume, positionAtPause + 0.1) << "the resume did not go on from the pause";
  ASSERT_TRUE(WaitFor([&] { return BASS_ChannelGetLevel(handle) != 0; }));
  EXPECT_EQ(BASS_ChannelGetLevel(handle), Packed(0, 64));

  BASS_Free();
  EXPECT_EQ(BASS_ChannelGetLevel(handle), 0u);
  EXPECT_EQ(BASS_MusicPlay(handle), 0);
}

// The disk driver writes what the callback rendered; it equals an offline render of the same module.
TEST_F(AudioDevice, DeviceOutputEqualsTheOfflineRender) {
  const std::string out = dir.File("out.raw");
  SetEnvironment("SDL_AUDIODRIVER", "disk");
  SetEnvironment("SDL_DISKAUDIOFILE", out.c_str());
  // SDL's getenv on Windows returns one shared buffer, and the disk driver reads the delay after the file
  // name: a delay set there would become the file's name. Without it the device writes in real time.
  std::chrono::milliseconds limit(2000);
  if (kOnWindows) limit = std::chrono::milliseconds(60000);
  else SetEnvironment("SDL_DISKAUDIODELAY", "0");
  const std::vector<uint8_t> module = BeatModule(12000, 48, 9000, 8);
  ASSERT_NE(BASS_Init(kDefaultAudioDevice, kRate, 0, nullptr, nullptr), 0);
  BASS_Start();
  const uint32_t handle = BASS_MusicLoad(0, dir.Write("beat.it", module).c_str(), 0, 0, kMusicLoop, 0);
  ASSERT_NE(handle, 0u);
  BASS_MusicPlay(handle);
  ASSERT_TRUE(WaitFor([] { return AudioFramesRendered() > 2 * uint64_t(kSongFrames); }, limit));
  BASS_Free();

  std::ifstream in(out, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> written(raw.size() / sizeof(float));
  std::memcpy(written.data(), raw.data(), written.size() * sizeof(float));

  // The device writes silence while it waits for the module to play: skip it.
  size_t start = 0;
  while (start < written.size() && written[start] == 0.0f) ++start;
  start -= start % 2;
  const size_t frames = (written.size() - start) / 2;
  ASSERT_GT(frames, 2 * size_t(kSongFrames));

  auto stream = ModuleStream::Load(module, true, kRate);
  ASSERT_TRUE(stream);
  std::vector<float> offline(2 * frames);
  stream->Render(offline.data(), frames);
  size_t lead = 0;  // the module's own first frames may be silent too
  while (offline[lead] == 0.0f) ++lead;
  lead -= lead % 2;
  const size_t compared = 2 * frames - lead;
  EXPECT_EQ(0, std::memcmp(written.data() + start, offline.data() + lead, compared * sizeof(float)));
}
