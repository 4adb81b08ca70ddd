// Which requests a recording takes, and the frame arithmetic that ties frames to show time and sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "record/RecordRequest.h"

using record::RecordRequest;

namespace {

// Sets only these five fields; anything else in the request keeps its default.
RecordRequest Request(const char* path, int width, int height, int fps, double length) {
  RecordRequest request;
  request.Path = path;
  request.Width = width;
  request.Height = height;
  request.Fps = fps;
  request.LengthSeconds = length;
  return request;
}

}  // namespace

TEST(RecordRequest, TheEndingChoosesTheContainerWhateverItsCase) {
  EXPECT_EQ(record::ContainerFor("card.mp4"), record::Container::Mp4);
  EXPECT_EQ(record::ContainerFor("/tmp/a.b/CARD.MP4"), record::Container::Mp4);
  EXPECT_EQ(record::ContainerFor("card.WebM"), record::Container::WebM);
  EXPECT_EQ(record::ContainerFor("card.mkv"), record::Container::Mkv);
  // Only the last ending counts, so card.mp4.txt is refused. A bare "mp4" has no dot before it,
  // and the trailing space in the last path is not trimmed.
  for (const char* path : {"card", "card.avi", "card.mp4.txt", "mp4", ".mkv.gif", "card.webm "})
    EXPECT_FALSE(record::ContainerFor(path)) << path;
}

TEST(RecordRequest, AcceptedRequestsPassAndEveryRefusalSaysWhatIsAccepted) {
  // An empty reason means that the request is accepted.
  EXPECT_EQ(record::RefusalOf(Request("card.mp4", 1920, 1080, 60, 205)), "") << "the defaults";
  EXPECT_EQ(record::RefusalOf(Request("card.webm", 321, 241, 25, 0.5)), "") << "odd sides outside H.264";
  // The smallest sides and the lowest frame rate accepted.
  EXPECT_EQ(record::RefusalOf(Request("card.mkv", 2, 2, 1, 1)), "");

  // Only a telling fragment of each reason is compared, so the rest of the wording may change. NaN
  // compares false with everything, so a test such as length <= 0 would let it through; it must
  // still be refused as not more than 0. A length of 0.01 s at 30 frames/s is 0.3 of a frame,
  // which leaves nothing to record.
  const struct {
    RecordRequest request;
    const char* says;
  } refused[] = {
      {Request("card.avi", 64, 64, 30, 1), ".mp4 (H.264"},
      {Request("card", 64, 64, 30, 1), ".webm (VP9"},
      {Request("card.mp4", 321, 240, 30, 1), "even width and height (for example 320x240)"},
      {Request("card.mp4", 320, 241, 30, 1), "even width and height"},
      {Request("card.mkv", 0, 0, 30, 1), "each side must be 2 to 8192 pixels"},
      {Request("card.mkv", 8194, 64, 30, 1), "each side must be 2 to 8192"},
      {Request("card.mkv", 64, -4, 30, 1), "each side"},
      {Request("card.mkv", 64, 64, 0, 1), "1 to 240 are accepted"},
      {Request("card.mkv", 64, 64, 241, 1), "1 to 240"},
      {Request("card.mkv", 64, 64, 30, 0), "length of 0 seconds: more than 0"},
      {Request("card.mkv", 64, 64, 30, -2), "length of -2 seconds"},
      {Request("card.mkv", 64, 64, 30, std::numeric_limits<double>::quiet_NaN()), "more than 0"},
      {Request("card.mkv", 64, 64, 30, std::numeric_limits<double>::infinity()), "at most 86400"},
      {Request("card.mkv", 64, 64, 30, 0.01), "less than one frame"},
  };
  for (const auto& r : refused) {
    const std::string reason = record::RefusalOf(r.request);
    EXPECT_NE(reason.find(r.says), std::string::npos) << reason;
  }
}

TEST(RecordRequest, FramesShowTimesAndSoundFollowTheFrameRateExactly) {
  EXPECT_EQ(record::FrameCount(RecordRequest{}), 205 * 60);
  // 2.49 * 30 = 74.7, which rounds up to 75.
  EXPECT_EQ(record::FrameCount(Request("a.mkv", 2, 2, 30, 2.49)), 75);  // to the nearest frame
  EXPECT_EQ(record::FrameCount(Request("a.mkv", 2, 2, 24, 1.0 / 24)), 1);

  // A 60 Hz display starts frame k at k * 16.67 ms; the clock reads whole milliseconds.
  const uint32_t at60[] = {0, 16, 33, 50, 66, 83, 100};
  // Times are cut to whole milliseconds: frame 2 starts at 33.33 ms and reads 33, frame 4 at 66.67
  // ms and reads 66.
  for (int k = 0; k < 7; ++k) EXPECT_EQ(record::FrameShowMs(k, 60), at60[k]) << k;
  EXPECT_EQ(record::FrameShowMs(205 * 60, 60), 205000u);
  EXPECT_EQ(record::FrameShowMs(3, 30), 100u);
  // The last frame of a day at 240 frames/s, number 20735999. Times 1000 that is about 2 * 10^10,
  // more than 32 bits hold, so the product needs 64 bits although the result fits in 32.
  EXPECT_EQ(record::FrameShowMs(int64_t(24) * 3600 * 240 - 1, 240), 86399995u) << "no overflow at the limits";

  EXPECT_EQ(record::SamplesBeforeFrame(0, 60), 0);
  EXPECT_EQ(record::SamplesBeforeFrame(1, 60), 800);
  EXPECT_EQ(record::SamplesBeforeFrame(1, 7), 6857);  // 48000 / 7 = 6857.14
  // The count is worked out from the start for each frame and not added up. Seven steps of 6857
  // would give 47999 and lose a sample every second.
  EXPECT_EQ(record::SamplesBeforeFrame(7, 7), 48000);
}
