// The real program recording (with no display on Linux), against the headless harness drawing the same
// show at the same frame times and music levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RecordTestSupport.h"
#include "DefaultMedia.h"
#include "ShowGlSupport.h"
#include "TempDir.h"
#include "TestSystem.h"
#include "VideoFile.h"
#include "platform/Utf8Path.h"
#include "app/Music.h"

namespace {

// Runs the program in the default media's folder, on Linux with DISPLAY unset (a recording needs no
// display there; on Windows its context's hidden window needs the desktop). What it writes to standard
// error is in the result. In a sanitizer build the program's exit-time leak check is left out:
// LeakSanitizer's tracer can fault while Mesa's rendering threads are still running at exit
// (app_leak_gl_tests checks the show's leaks in a process of its own).
ProgramRun Record(const std::vector<std::string>& arguments) {
  const std::string program =
      platform::Utf8FromPath(std::filesystem::absolute(platform::PathFromUtf8(DARORAD_BINARY)).make_preferred());
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  if (!kOnWindows) environment = {{"DISPLAY", std::nullopt}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  return RunProgram(program, arguments, platform::Utf8FromPath(DefaultMediaFolder()), environment);
}

}  // namespace

// Frame k at k * 1000 / 30 ms with the level of the module's 20 ms before it, and the resume step (FadeIn
// and Pulse from 0 again) before the first frame at two seconds: bit for bit what the program recorded
// without the ending's fades.
TEST(RecordShowGl, TheLosslessRecordingIsTheShowTheHarnessDrawsAtTheSameTimesAndLevels) {
  constexpr int kWidth = 160, kHeight = 90, kFps = 30, kFrames = 90;
  TempDir dir;
  const std::string file = dir.File("card.mkv");
  const ProgramRun recording = Record({"--record", file, "--size", "160x90", "--fps", "30", "--length", "3", "--no-fade"});
  ASSERT_EQ(recording.status, 0) << recording.err;
  const DecodedVideo recorded = DecodeVideoFile(file);
  ASSERT_EQ(recorded.Pictures.size(), size_t(kFrames));

  const std::vector<float> sound = ModuleRender(size_t(kFrames) * 48000 / kFps, 48000 / kFps);
  ShowRun run(kWidth, kHeight);
  bool resumed = false;
  size_t differing = 0;
  for (int k = 0; k < kFrames; ++k) {
    const uint32_t ms = uint32_t(k * 1000 / kFps);
    if (!resumed && ms >= 2000) {
      run.Live.Show.Resume();
      resumed = true;
    }
    run.Live.Music.MusicLevel = app::MusicLevelFromPacked(PackedLevelEndingAt(sound, size_t(k) * 48000 / kFps));
    run.FrameAt(ms);
    if (recorded.Pictures[k] != UprightRgb(run.Gl.ReadPixels(), kWidth, kHeight)) {
      ADD_FAILURE() << "frame " << k << " (" << ms << " ms) differs";
      if (++differing == 3) break;
    }
  }

  ASSERT_EQ(recorded.Sound.size(), sound.size());
  float worst = 0;
  for (size_t i = 0; i < sound.size(); ++i)
    worst = std::max(worst, std::fabs(recorded.Sound[i] - std::clamp(sound[i], -1.0f, 1.0f)));
  EXPECT_LE(worst, 2.0f / (1 << 23));
}

TEST(RecordShowGl, TheMp4HasItsStreamsTheIndexFirstAndTheSoundInSync) {
  TempDir dir;
  const std::string file = dir.File("card.mp4");
  const ProgramRun recording = Record({"--record", file, "--size", "320x180", "--fps", "30", "--length", "2"});
  ASSERT_EQ(recording.status, 0) << recording.err;
  const std::string& errors = recording.err;
  EXPECT_NE(errors.find("recording: 60/60 frames (100%)"), std::string::npos) << errors;
  EXPECT_NE(errors.find("recorded " + file + ": 0:02.000 (60 frames at 30 frames/s), "), std::string::npos) << errors;

  const VideoFileInfo info = ProbeVideoFile(file);
  EXPECT_EQ(info.VideoStreams, 1);
  EXPECT_EQ(info.AudioStreams, 1);
  EXPECT_EQ(info.VideoCodec, "h264");
  EXPECT_EQ(info.PixelFormat, "yuv420p");
  EXPECT_EQ(info.ColourSpace, "bt709");
  EXPECT_EQ(info.Width, 320);
  EXPECT_EQ(info.Height, 180);
  EXPECT_DOUBLE_EQ(info.FrameRate, 30);
  EXPECT_NEAR(info.DurationSeconds, 2.0, 0.03);
  EXPECT_EQ(info.AudioCodec, "aac");
  EXPECT_EQ(info.AudioProfile, "LC");
  EXPECT_EQ(info.SampleRate, 48000);
  EXPECT_EQ(info.Channels, 2);
  const std::vector<std::string> boxes = Mp4TopLevelBoxes(file);
  EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));

  const DecodedVideo decoded = DecodeVideoFile(file);
  EXPECT_EQ(decoded.Pictures.size(), 60u);
  const std::vector<float> reference = ModuleRender(96000);
  EXPECT_LE(std::abs(BestLag(decoded.Sound, reference, 24000, 48000, 3200)), 48000 / 30) << "within one frame";
}
