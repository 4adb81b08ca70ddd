// Recordings of a short sequence drawn in the real off-screen context, encoded by the real encoders and
// read back with FFmpeg's decoders.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "RecordGlFixture.h"
#include "RecordTestSupport.h"
#include "VideoFile.h"
#include "record/Fade.h"

TEST_F(RecordGl, EachFileTypeHoldsItsCodecsAtTheAskedSizeRateAndLength) {
  const struct {
    const char* file;
    const char* video;
    const char* pixels;
    const char* audio;
  } cases[] = {
      {"card.mp4", "h264", "yuv420p", "aac"},
      {"card.webm", "vp9", "yuv420p", "opus"},
      {"card.mkv", "ffv1", "bgr0", "flac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir_.File(c.file);
    const record::RecordOutcome outcome = Recording(path, 1.5);
    ASSERT_EQ(outcome.Result, record::RecordOutcome::End::Finished) << outcome.Message;
    // 1.5 s at 30 frames per second make 45 pictures.
    EXPECT_EQ(outcome.Frames, 45);
    EXPECT_EQ(outcome.Bytes, std::filesystem::file_size(path));

    const VideoFileInfo info = ProbeVideoFile(path);
    EXPECT_EQ(info.VideoStreams, 1);
    EXPECT_EQ(info.AudioStreams, 1);
    EXPECT_EQ(info.VideoCodec, c.video);
    EXPECT_EQ(info.PixelFormat, c.pixels);
    EXPECT_EQ(info.Width, kWidth);
    EXPECT_EQ(info.Height, kHeight);
    EXPECT_DOUBLE_EQ(info.FrameRate, kFps);
    EXPECT_EQ(info.AudioCodec, c.audio);
    EXPECT_EQ(info.SampleRate, 48000);
    EXPECT_EQ(info.Channels, 2);
    EXPECT_NEAR(info.DurationSeconds, 1.5, 0.03);
    // The colour tags are checked for the two YUV files; the bgr0 pictures of the mkv are RGB and
    // skip this.
    if (std::string(c.pixels) == "yuv420p") {
      EXPECT_EQ(info.ColourPrimaries, "bt709");
      EXPECT_EQ(info.ColourTransfer, "bt709");
      EXPECT_EQ(info.ColourSpace, "bt709");
      EXPECT_EQ(info.ColourRange, "tv");
    }
    const DecodedVideo decoded = DecodeVideoFile(path);
    // 45 pictures are 44 intervals apart, so the first and last differ by 44 / 30, about 1.467 s,
    // and not by the full 1.5 s.
    ASSERT_EQ(decoded.Pictures.size(), 45u);
    // (A container may start every stream a few milliseconds late to give the sound's encoder delay room.)
    EXPECT_NEAR(decoded.PictureSeconds.back() - decoded.PictureSeconds.front(), 44.0 / kFps, 1e-3);
    EXPECT_LT(decoded.PictureSeconds.front(), 0.01);
    // The sound is interleaved stereo: half the sample count is the number of frames, and 48000 of
    // those make a second.
    EXPECT_NEAR(double(decoded.Sound.size()) / 2 / 48000, 1.5, 0.03);
    if (std::string(c.file) == "card.mp4") {
      EXPECT_EQ(info.AudioProfile, "LC");
      const std::vector<std::string> boxes = Mp4TopLevelBoxes(path);
      const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
      const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
      // Both boxes must be found before their order is compared, since a missing moov would give
      // the end iterator.
      ASSERT_NE(moov, boxes.end());
      ASSERT_NE(mdat, boxes.end());
      EXPECT_LT(moov, mdat) << "the index comes before the media data";
    }
    // Lossy sound still lines up with the module's own render to well within one frame.
    const std::vector<float> reference = ModuleRender(72000);
    // The allowed lag is 48000 / 30 / 10 = 160 samples, a tenth of a picture or about 3.3 ms.
    EXPECT_LE(std::abs(BestLag(decoded.Sound, reference, 12000, 24000, 1600)), 48000 / kFps / 10);
  }
}

TEST_F(RecordGl, TheLosslessFileHoldsTheDrawnPicturesAndTheModulesSoundExactly) {
  const std::string path = dir_.File("master.mkv");
  Drawn drawn;
  const record::RecordOutcome outcome = Recording(path, 2.0, &drawn);
  ASSERT_EQ(outcome.Result, record::RecordOutcome::End::Finished) << outcome.Message;
  const DecodedVideo decoded = DecodeVideoFile(path);
  ASSERT_EQ(decoded.Pictures.size(), 60u);
  ASSERT_EQ(drawn.pictures.size(), 60u);
  for (size_t k = 0; k < 60; ++k) {
    // The time comes from the frame number in whole milliseconds, rounded down: 0, 33, 66, 100.
    // Adding up 33 ms steps instead would drift, giving 99 for frame 3.
    EXPECT_EQ(drawn.showMs[k], uint32_t(k * 1000 / kFps));
    ASSERT_EQ(decoded.Pictures[k], UprightRgb(drawn.pictures[k], kWidth, kHeight)) << "picture " << k;
  }

  // 24-bit FLAC of libopenmpt's float render (in the recording's stretches of one frame): equal to
  // within the last bit kept.
  const size_t frames = 96000;
  ASSERT_EQ(decoded.Sound.size(), frames * 2);
  const std::vector<float> reference = ModuleRender(frames, 48000 / kFps);
  float worst = 0;
  // The float render can go beyond ±1, which the FLAC samples cannot hold, so the reference is
  // clamped before comparing.
  for (size_t i = 0; i < reference.size(); ++i)
    worst = std::max(worst, std::fabs(decoded.Sound[i] - std::clamp(reference[i], -1.0f, 1.0f)));
  EXPECT_LE(worst, 2.0f / (1 << 23));

  // Frame k's level: each channel's peak over the 20 ms of the module's sound that end at k / fps.
  bool anyLoud = false;
  // At 1600 samples per picture, frame 1's window ends at sample 1600 and, being 960 samples long,
  // starts at 640. Frame 0's ends at sample 0, before any sound has played.
  for (size_t k = 0; k < 60; ++k) {
    EXPECT_EQ(drawn.levels[k], PackedLevelEndingAt(reference, k * 48000 / kFps)) << k;
    // The upper half of the packed level is the right channel. Without this check, a recording
    // whose levels were all zero could match a silent reference.
    anyLoud = anyLoud || (drawn.levels[k] >> 16) > 64;
  }
  EXPECT_TRUE(anyLoud) << "the beat is in the right channel";
}

TEST_F(RecordGl, TheEndingFadesTheSoundToSilenceAndThePictureToBlack) {
  const std::string path = dir_.File("faded.mkv");
  Drawn drawn;
  const record::RecordOutcome outcome = Recording(path, 4.0, &drawn, [] { return 0; }, true);
  ASSERT_EQ(outcome.Result, record::RecordOutcome::End::Finished) << outcome.Message;
  const DecodedVideo decoded = DecodeVideoFile(path);
  const size_t pictures = 4 * kFps;
  ASSERT_EQ(decoded.Pictures.size(), pictures);
  // Untouched before the last second; then each picture as drawn, darkened by its step; the last black.
  for (size_t k = 0; k < pictures; ++k) {
    // The picture was read back inside the draw callback, before the recorder darkened it, so the
    // fade is applied here to get the expected result.
    std::vector<uint8_t> expected = drawn.pictures[k];
    const float gain = record::PictureFadeGain(int64_t(k), int64_t(pictures), kFps);
    // With 120 pictures the fade may start at picture 90. The expected pictures use the recorder's
    // own gain function, so this check and the black last picture pin its values independently.
    if (k < pictures - kFps) {
      EXPECT_EQ(gain, 1.0f) << k;
    }
    record::FadePicture(expected.data(), size_t(kWidth) * kHeight, gain);
    ASSERT_EQ(decoded.Pictures[k], UprightRgb(expected, kWidth, kHeight)) << "picture " << k;
  }
  EXPECT_EQ(decoded.Pictures.back(), std::vector<uint8_t>(decoded.Pictures.back().size(), 0));

  // The sound as rendered until its last 3 s, quieter in them, silent for the last 100 ms and more.
  const size_t frames = 4 * 48000;
  ASSERT_EQ(decoded.Sound.size(), frames * 2);
  const std::vector<float> reference = ModuleRender(frames, 48000 / kFps);
  // Indexes count interleaved samples, hence the factor 2. The untouched part is the first 48000
  // of 192000 frames, one second.
  for (size_t i = 0; i < 2 * (frames - 3 * 48000); ++i)
    ASSERT_NEAR(decoded.Sound[i], std::clamp(reference[i], -1.0f, 1.0f), 2.0f / (1 << 23)) << i;
  float loudestFade = 0, loudestEnd = 0;
  // From 3.0 s to 3.9 s something must still be audible, so a fade that cuts to silence too early
  // fails. The last 4800 frames, 100 ms, must be exactly zero.
  for (size_t i = 2 * (frames - 48000); i < 2 * (frames - 4800); ++i)
    loudestFade = std::max(loudestFade, std::fabs(decoded.Sound[i]));
  for (size_t i = 2 * (frames - 4800); i < 2 * frames; ++i) loudestEnd = std::max(loudestEnd, std::fabs(decoded.Sound[i]));
  EXPECT_GT(loudestFade, 0.0f);
  EXPECT_EQ(loudestEnd, 0.0f);
}

TEST_F(RecordGl, TheSameRequestGivesTheSamePicturesAndSound) {
  // The decoded pictures and sound are compared, not the bytes of the files, so a difference in
  // container metadata alone would not fail the test. Separate folders keep both runs under the
  // same file name.
  for (const char* file : {"a.mp4", "a.webm", "a.mkv"}) {
    SCOPED_TRACE(file);
    std::vector<DecodedVideo> runs;
    for (const char* folder : {"one", "two"}) {
      std::filesystem::create_directories(dir_.Path() / folder);
      const std::string path = (dir_.Path() / folder / file).string();
      ASSERT_EQ(Recording(path, 1.0).Result, record::RecordOutcome::End::Finished);
      runs.push_back(DecodeVideoFile(path));
    }
    ASSERT_EQ(runs[0].Pictures.size(), 30u);
    EXPECT_TRUE(runs[0].Pictures == runs[1].Pictures);
    EXPECT_TRUE(runs[0].Sound == runs[1].Sound);
  }
}

TEST_F(RecordGl, ATerminationRequestStopsAtOnceAndLeavesTheEarlierFileAlone) {
  // The target path already holds a file, so the test can tell whether an interrupted recording
  // overwrites it.
  const std::string path = dir_.Write("card.mp4", "the earlier recording");
  int frames = 0;
  Drawn drawn;
  // The tenth call alone returns SIGTERM and later ones return 0 again, so the recorder has to act
  // on the first non-zero answer. The full 60 s would be 1800 pictures.
  const record::RecordOutcome outcome = Recording(path, 60, &drawn, [&] { return ++frames == 10 ? SIGTERM : 0; });
  EXPECT_EQ(outcome.Result, record::RecordOutcome::End::Interrupted);
  EXPECT_EQ(outcome.Signal, SIGTERM);
  // Ten is the upper bound if the recorder asks once per picture, whether it asks before or after
  // drawing.
  EXPECT_LE(drawn.pictures.size(), 10u);
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "the earlier recording");
  // The earlier file must be the single entry in the folder, so a temporary file under another
  // name would be noticed too.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1) << "no partial file left";
}
