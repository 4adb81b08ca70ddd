// The hidden names of unfinished recordings, and the progress lines.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "record/Encoder.h"
#include "record/PartialFile.h"
#include "record/Progress.h"

TEST(PartialFile, HiddenNamesAreTheStemAndSixteenLowercaseHexDigits) {
  // Each refused entry breaks one part of the name: 15 digits, 17 digits, a g among them, a cut
  // suffix, no leading dot, another character in place of the dot before the digits, or another
  // stem.
  const struct {
    const char* entry;
    bool matches;
  } cases[] = {
      {".card.mp4.0123456789abcdef.partial", true},
      {".card.mp4.0123456789abcde.partial", false},
      {".card.mp4.0123456789abcdef0.partial", false},
      {".card.mp4.0123456789abcdeg.partial", false},
      {".card.mp4.0123456789abcdef.partia", false},
      {"card.mp4.0123456789abcdef.partial", false},
      {".card.mp4x0123456789abcdef.partial", false},
      {".card.mkv.0123456789abcdef.partial", false},
  };
  for (const auto& c : cases) EXPECT_EQ(record::IsPartialNameOf(c.entry, "card.mp4"), c.matches) << c.entry;
}

TEST(Progress, TheRateIsMeasuredOverFramesDoneInARecentWindow) {
  using History = std::deque<record::FramesAt>;
  // A sample is frames done and the time in seconds. The rate is the difference between the newest
  // sample and a base: {1, 30.0} to {2, 32.5} gives 1 / 2.5 = 0.4. In the last case the newest is
  // at 21 s, so the base is the sample at 11 s and (231 - 31) / 10 = 20; counted from the start it
  // would be about 11.
  const struct {
    const char* what;
    History history;
    std::optional<double> rate;
  } cases[] = {
      {"nothing yet", {}, std::nullopt},
      {"one frame, however long the start-up took", {{1, 30.0}}, std::nullopt},
      {"less than a second of drawing", {{1, 30.0}, {5, 30.5}, {9, 30.9}}, std::nullopt},
      {"no frame done over the span", {{4, 1.0}, {4, 3.0}}, std::nullopt},
      {"a second of drawing after a long start-up", {{1, 30.0}, {11, 31.0}}, 10.0},
      {"slow frames: each a span of its own", {{1, 30.0}, {2, 32.5}}, 0.4},
      {"within the window: from the first sample", {{1, 0.0}, {21, 2.0}, {61, 6.0}}, 10.0},
      {"beyond the window: from the last sample at least 10 s old",
       {{1, 0.0}, {2, 5.0}, {52, 15.0}, {112, 16.0}, {142, 19.0}}, 10.0},
      {"the pace changed: the slow start no longer counts",
       {{1, 0.0}, {11, 10.0}, {31, 11.0}, {211, 20.0}, {231, 21.0}}, 20.0},
  };
  for (const auto& c : cases) {
    const std::optional<double> rate = record::RecentRate(c.history);
    // Stops the test on a mismatch, so that once `rate` holds a value *c.rate can be read as well.
    ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.what;
    if (rate) {
      EXPECT_NEAR(*rate, *c.rate, 1e-9) << c.what;
    }
  }
}

TEST(Progress, LinesSayFramesRateTimeLeftAndAtTheEndLengthAndSize) {
  // Without a rate the line ends after the percentage, as no time left can be worked out.
  EXPECT_EQ(record::ProgressLine(0, 12300, std::nullopt), "recording: 0/12300 frames (0%)");
  EXPECT_EQ(record::ProgressLine(1, 600, std::nullopt), "recording: 1/600 frames (0%)");
  // The percentage is cut, not rounded: 1200 / 12300 is 9.76 and prints as 9. The 11100 frames
  // left at 60 per second take 185 s, or 3:05.
  EXPECT_EQ(record::ProgressLine(1200, 12300, 60.0), "recording: 1200/12300 frames (9%), 60.0 frames/s, 3:05 left");
  // 99990 frames left at 10 per second are 9999 s, which brings in the hours field.
  EXPECT_EQ(record::ProgressLine(10, 100000, 10.0), "recording: 10/100000 frames (0%), 10.0 frames/s, 2:46:39 left");
  // The length comes from frames over rate, 12300 / 60 = 205 s, and megabytes are decimal with one
  // digit after the point.
  EXPECT_EQ(record::SummaryLine("card.mp4", 12300, 60, 123456789),
            "recorded card.mp4: 3:25.000 (12300 frames at 60 frames/s), 123.5 MB");
  EXPECT_EQ(record::SummaryLine("a.mkv", 7, 30, 1000), "recorded a.mkv: 0:00.233 (7 frames at 30 frames/s), 0.0 MB");
}
