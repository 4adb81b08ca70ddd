// The recording's ending (sound and picture fades) and its size target: the bit rates that keep a file
// under a named size, the sizes people write, and where a picture stops being watchable.
#include <gtest/gtest.h>

#include <vector>

#include "record/Fade.h"
#include "record/SizeTarget.h"

namespace {

using record::Container;

// The fade is pinned at both ends: whole at 3 s before the end (sample 336000 of 480000) and
// exactly zero through the last tenth of a second (from sample 475200). Between them only a
// falling curve is asked for.
TEST(RecordFade, SoundIsWholeUntilTheFadeThenFallsToSilenceBeforeTheEnd) {
  constexpr int rate = 48000;
  const int64_t total = 10 * rate;
  EXPECT_EQ(record::SoundFadeGain(0, total, rate), 1.0f);
  EXPECT_EQ(record::SoundFadeGain(total - 3 * rate, total, rate), 1.0f);
  // Sample 408000, one and a half seconds before the end. The wide band shows that the fade is
  // under way there without fixing the shape of its curve.
  const float middle = record::SoundFadeGain(total - rate * 3 / 2, total, rate);
  EXPECT_GT(middle, 0.1f);
  EXPECT_LT(middle, 0.9f);
  for (int64_t s = total - rate / 10; s < total; s += 97) EXPECT_EQ(record::SoundFadeGain(s, total, rate), 0.0f);
  // Neighbouring samples are compared at about 1400 places across the fade. The bound s + 1 <
  // total keeps the second position inside the recording.
  for (int64_t s = total - 3 * rate; s + 1 < total; s += 101)
    EXPECT_GE(record::SoundFadeGain(s, total, rate), record::SoundFadeGain(s + 1, total, rate)) << s;

  // FadeSound applies it to interleaved stereo frames, wherever the stretch starts.
  std::vector<float> sound(2 * rate, 0.5f);
  // The count is in stereo frames, not floats: 48000 frames fill the 96000 floats. The next
  // argument is the place of the first frame in the whole recording, here one second before its
  // end.
  record::FadeSound(sound.data(), size_t(rate), total - rate, total, rate);
  // Exact equality ties FadeSound to SoundFadeGain, and the next line shows that left and right of
  // one frame share one gain. A gain stepped per float would shift the stereo balance.
  EXPECT_EQ(sound[0], 0.5f * record::SoundFadeGain(total - rate, total, rate));
  EXPECT_EQ(sound[1], sound[0]);
  // The right-hand sample of frame 479999, which lies in the silent tail.
  EXPECT_EQ(sound[2 * size_t(rate) - 1], 0.0f);
  std::vector<float> early(2 * 100, 0.5f);
  record::FadeSound(early.data(), 100, 0, total, rate);
  EXPECT_EQ(early, std::vector<float>(2 * 100, 0.5f));
}

TEST(RecordFade, PictureDarkensOverTheLastSecondToBlack) {
  // The arguments are frame, frame count and frame rate. Of 300 frames at 30 per second, 269 is
  // the last whole one and 299 is black; frame 284 lies halfway, (299 - 284) / 30 = 0.5.
  EXPECT_EQ(record::PictureFadeGain(0, 300, 30), 1.0f);
  EXPECT_EQ(record::PictureFadeGain(269, 300, 30), 1.0f);
  EXPECT_NEAR(record::PictureFadeGain(284, 300, 30), 0.5f, 0.02f);
  EXPECT_EQ(record::PictureFadeGain(299, 300, 30), 0.0f);
  EXPECT_EQ(record::PictureFadeGain(0, 1, 60), 0.0f);  // a one-frame recording ends black too

  // Five pixels: four at once and one more on its own. Halves round up; A stays.
  std::vector<uint8_t> pixels = {255, 128, 1, 77, 10, 20, 30, 40, 3, 5, 7, 9, 200, 201, 202, 203, 254, 253, 252, 251};
  const std::vector<uint8_t> drawn = pixels;
  // A gain of one must leave each byte as it was, so the next call starts from the original
  // values.
  record::FadePicture(pixels.data(), 5, 1.0f);
  EXPECT_EQ(pixels, drawn);
  record::FadePicture(pixels.data(), 5, 0.5f);
  // Worked from the halves: 255 gives 127.5 and so 128, 5 gives 2.5 and so 3, 201 gives 100.5 and
  // so 101. The fourth byte of each pixel (77, 40, 9, 203, 251) is not scaled. The fifth pixel
  // follows the same rounding as the first four.
  EXPECT_EQ(pixels, (std::vector<uint8_t>{128, 64, 1, 77, 5, 10, 15, 40, 2, 3, 4, 9, 100, 101, 101, 203, 127, 127,
                                          126, 251}));
  record::FadePicture(pixels.data(), 5, 0.0f);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 77, 0, 0, 0, 40, 0, 0, 0, 9, 0, 0, 0, 203, 0, 0, 0, 251}));
}

TEST(RecordSizeTarget, SizesAsPeopleWriteThem) {
  struct Case {
    const char* text;
    std::optional<int64_t> bytes;
  };
  // Units are decimal, in either case, with or without the B. A number needs a digit before its
  // point, and no space may stand before the unit. 2000G would fit in 64 bits, so its refusal is a
  // limit of the parser and not an overflow.
  const Case cases[] = {
      {"25M", 25000000}, {"25MB", 25000000}, {"100m", 100000000}, {"1.5G", 1500000000}, {"800K", 800000},
      {"123456", 123456}, {"0.5M", 500000}, {"", std::nullopt}, {"M", std::nullopt}, {"25 M", std::nullopt},
      {"25X", std::nullopt}, {"-5M", std::nullopt}, {"0", std::nullopt}, {"1.2.3M", std::nullopt},
      {"2000G", std::nullopt}, {".5M", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(record::ParseFileSize(c.text), c.bytes) << c.text;
  EXPECT_EQ(record::FileSizeText(25000000), "25 MB");
  EXPECT_EQ(record::FileSizeText(1500000000), "1.5 GB");
}

TEST(RecordSizeTarget, TheRatesFillTheSizeWithRoomForTheContainer) {
  for (const Container container : {Container::Mp4, Container::WebM}) {
    for (const double seconds : {5.0, 60.0, 156.2}) {
      for (const int64_t maxBytes : {int64_t(2000000), int64_t(25000000), int64_t(100000000)}) {
        const auto budget = record::BudgetFor(maxBytes, seconds, container);
        ASSERT_TRUE(budget) << maxBytes << " " << seconds;
        // The video rate is charged for one second more than the sound. For 25000000 bytes the two
        // streams must come to between 22.5 and 24.5 million bytes: below that picture quality is
        // wasted, above it too little is left for the container.
        const double streams = (double(budget->VideoBitRate) * (seconds + 1) + double(budget->AudioBitRate) * seconds) / 8;
        EXPECT_LT(streams, 0.98 * double(maxBytes)) << maxBytes << " " << seconds;
        EXPECT_GT(streams, 0.9 * double(maxBytes)) << maxBytes << " " << seconds;
        // Sound may take a tenth of the size plus what 64000 bit/s needs. For 2000000 bytes over
        // 156.2 s that is 200000 + 1249600 bytes.
        EXPECT_LE(double(budget->AudioBitRate) * seconds / 8, 0.1 * double(maxBytes) + 64000 * seconds / 8);
      }
    }
  }
  EXPECT_FALSE(record::BudgetFor(25000000, 60, Container::Mkv));
  // 50000 bytes over 60 s leave under 6700 bit/s for everything.
  EXPECT_FALSE(record::BudgetFor(50000, 60, Container::Mp4));  // not even the sound fits
}

TEST(RecordSizeTarget, TheSmallestWatchableSizeIsTheEdge) {
  const int64_t smallest = record::SmallestWatchableBytes(1280, 720, 30, 156.2, Container::Mp4);
  const auto at = record::BudgetFor(smallest, 156.2, Container::Mp4);
  ASSERT_TRUE(at);
  EXPECT_TRUE(record::Watchable(*at, 1280, 720, 30, Container::Mp4));
  // Two steps of 100000 bytes under the edge, sizes being rounded to such steps. A budget must
  // still exist here, so that it is Watchable that refuses the size and not BudgetFor.
  const auto below = record::BudgetFor(smallest - 200000, 156.2, Container::Mp4);
  ASSERT_TRUE(below);
  EXPECT_FALSE(record::Watchable(*below, 1280, 720, 30, Container::Mp4));
  EXPECT_EQ(smallest % 100000, 0);
  // The default 1080p60 needs several times what 720p30 does.
  EXPECT_GT(record::SmallestWatchableBytes(1920, 1080, 60, 156.2, Container::Mp4), 4 * smallest);
}

}  // namespace
