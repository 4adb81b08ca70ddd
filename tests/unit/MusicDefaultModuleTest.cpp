#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "TempDir.h"
#include "app/Music.h"
#include "platform/AudioPlayer.h"
#include "tools/media/DefaultModule.h"

using namespace app;

namespace {

constexpr int kRate = 44100;
constexpr int kStepFrames = 441;  // the level is read every 10 ms, faster than the show's idle passes

}  // namespace

TEST(DefaultModule, IsAnImpulseTrackerSongOfHalfAMinute) {
  const std::vector<uint8_t> bytes = media::DefaultModuleBytes();
  EXPECT_EQ(bytes, media::DefaultModuleBytes()) << "the same bytes on every call";
  std::ostringstream log;
  openmpt::module mod(bytes, log);
  EXPECT_EQ(mod.get_metadata("type"), "it");
  EXPECT_NEAR(mod.get_duration_seconds(), media::kDefaultModuleSeconds, 1e-6);
  EXPECT_GE(media::kDefaultModuleSeconds, 30.0);
  EXPECT_LE(media::kDefaultModuleSeconds, 60.0);
}

// The show's level formula on the module as the player renders it, over two passes through the song:
// every beat lifts MusicLevel above 15 within 60 ms of its start; from 200 ms after a beat to the next
// one it stays at 15 or below, so the pulse fires on the beat and never on the melody.
TEST(DefaultModule, EveryBeatAndOnlyTheBeatLiftsTheLevelAbove15) {
  auto stream = platform::ModuleStream::Load(media::DefaultModuleBytes(), true, kRate);
  ASSERT_TRUE(stream);
  const int beatSteps = int(std::lrint(media::kDefaultModuleBeatSeconds * kRate / kStepFrames));
  ASSERT_EQ(beatSteps * kStepFrames, int(std::lrint(media::kDefaultModuleBeatSeconds * kRate)));
  const int beats = 2 * media::kDefaultModuleBeats;
  std::vector<int32_t> levels;
  std::vector<float> buffer(2 * kStepFrames);
  for (int step = 0; step < beats * beatSteps; ++step) {
    stream->Render(buffer.data(), kStepFrames);
    levels.push_back(MusicLevelFromPacked(stream->PackedLevel()));
  }
  int quietestBeat = 1000, loudestGap = 0;
  for (int beat = 0; beat < beats; ++beat) {
    const int start = beat * beatSteps;
    const int onBeat = *std::max_element(levels.begin() + start, levels.begin() + start + 6);
    const int gap = *std::max_element(levels.begin() + start + 20, levels.begin() + start + beatSteps);
    EXPECT_GT(onBeat, 15) << "beat " << beat;
    EXPECT_LE(gap, 15) << "after beat " << beat;
    quietestBeat = std::min(quietestBeat, onBeat);
    loudestGap = std::max(loudestGap, gap);
  }
  EXPECT_LE(*std::max_element(levels.begin(), levels.end()), 40) << "a pulse of about 1, not a flash";
  RecordProperty("QuietestBeat", quietestBeat);
  RecordProperty("LoudestGap", loudestGap);
}

TEST(DefaultModule, WritesTheFile) {
  TempDir dir;
  const auto file = dir.Path() / "359DOT60.IT";
  media::WriteDefaultModule(file);
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, media::DefaultModuleBytes());
  EXPECT_THROW(media::WriteDefaultModule(dir.Path() / "missing" / "359DOT60.IT"), std::runtime_error);
}
