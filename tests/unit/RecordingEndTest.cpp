// When a recording without a given length ends: worked out here from the scroller's and the flash card's
// rules by hand (first frame inside each window, 0.8 pixels per frame, 0.002 per frame), against the
// frame-by-frame stepping of the show's own arithmetic.
#include <gtest/gtest.h>

#include "app/GreetingLines.h"
#include "app/RecordingEnd.h"

namespace {

using app::DefaultRecordingMs;
using app::GreetingLineSet;
using app::LastAdditionGoneMs;

// The show time of the first frame at `fps` after the scroller's start, plus `frames` frames.
uint32_t MsOfFrameAfter(uint32_t startMs, int fps, int64_t frames) {
  int64_t first = int64_t(startMs) * fps / 1000;
  while (first * 1000 / fps <= startMs) ++first;
  return uint32_t((first + frames) * 1000 / fps);
}

GreetingLineSet OnlyLine(int index) {
  GreetingLineSet lines;
  lines[size_t(index)] = "Feliz Navidad";
  return lines;
}

TEST(RecordingEnd, TheLaterOfTheLastLineLeavingAndTheFlashCardFading) {
  struct Case {
    const char* what;
    int fps, height;
    GreetingLineSet lines;
    uint32_t expectedMs;
  };
  // Line i leaves when round(0.8 n - 60 i) > height, n counting the frames inside the scroller's window
  // from 1; the card is lit from the second frame inside its window and has faded 500 frames later.
  const uint32_t flashAt60 = MsOfFrameAfter(143850, 60, 500);
  const uint32_t flashAt30 = MsOfFrameAfter(143850, 30, 500);
  const Case cases[] = {
      {"designed lines, 1080p60: the card fades last", 60, 1080, app::DesignedGreetingLines(), flashAt60},
      {"designed lines, 720p30: the last line leaves last", 30, 720, app::DesignedGreetingLines(),
       MsOfFrameAfter(103100, 30, (720 + 720 + 1) * 10 / 8 - 1)},
      {"one line at the top, 1080p60", 60, 1080, OnlyLine(0), flashAt60},
      {"the last line alone, 2160p60: it leaves last", 60, 2160, OnlyLine(12),
       MsOfFrameAfter(103100, 60, (2160 + 720 + 1) * 10 / 8 - 1)},
      {"no lines at all: the card alone", 30, 1080, GreetingLineSet{}, flashAt30},
      {"a picture too tall for the lines to leave: the scroller's end", 30, 4320, app::DesignedGreetingLines(),
       200000},
  };
  for (const Case& c : cases) {
    const int64_t frameMs = 1000 / c.fps + 1;
    EXPECT_NEAR(double(LastAdditionGoneMs(c.fps, c.height, c.lines)), double(c.expectedMs), double(frameMs))
        << c.what;
  }
}

TEST(RecordingEnd, TheDefaultAddsTheFadesTailAndNeverPasses205Seconds) {
  const GreetingLineSet designed = app::DesignedGreetingLines();
  EXPECT_EQ(DefaultRecordingMs(60, 1080, designed), LastAdditionGoneMs(60, 1080, designed) + app::kRecordingTailMs);
  EXPECT_LT(DefaultRecordingMs(60, 1080, designed), 160000u);  // the card gone at about 152 s
  // Lines that never leave a tall picture end with the scroller at 200 s.
  EXPECT_EQ(DefaultRecordingMs(1, 8192, designed), 200000u + app::kRecordingTailMs);
  EXPECT_LE(DefaultRecordingMs(1, 8192, designed), 205000u);
}

}  // namespace
