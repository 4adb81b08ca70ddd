#include <gtest/gtest.h>

#include <cmath>

#include "app/ShowClock.h"

using namespace app;

TEST(ShowClock, CaptionPrintsBothNumbersAsPlainIntegers) {
  struct Case {
    int32_t fps;
    float elapsed;
    const char* caption;
  } cases[] = {
      {0, 0.0f, "Pub Zafiro, Trevelia ||| FPS=0 ||| Tiempo=0"},
      {212, 5312.0f, "Pub Zafiro, Trevelia ||| FPS=212 ||| Tiempo=5312"},
      {-3, -128.0f, "Pub Zafiro, Trevelia ||| FPS=-3 ||| Tiempo=-128"},
      {2147483647, 4294967296.0f, "Pub Zafiro, Trevelia ||| FPS=2147483647 ||| Tiempo=4294967296"},
      {-2147483647 - 1, 16777217.0f, "Pub Zafiro, Trevelia ||| FPS=-2147483648 ||| Tiempo=16777216"},
      {60, 103100.0f, "Pub Zafiro, Trevelia ||| FPS=60 ||| Tiempo=103100"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameCaption(c.fps, c.elapsed), c.caption);
}

TEST(ShowClock, ElapsedIsContinuousAcrossTheCounterWrap) {
  const uint32_t start = 0xFFFFF000u;  // 4096 ms before the wrap
  EXPECT_EQ(ElapsedSince(start, start), 0.0f);
  EXPECT_EQ(ElapsedSince(0xFFFFFFFFu, start), 4095.0f);
  EXPECT_EQ(ElapsedSince(0u, start), 4096.0f);
  EXPECT_EQ(ElapsedSince(5000u, start), 9096.0f);
  // Never set: the clock counts from the counter's zero.
  EXPECT_EQ(ElapsedSince(123456u, 0), 123456.0f);
  // A start tick above 2^24 ms is kept exactly: no offset in the first frame.
  EXPECT_EQ(ElapsedSince(0x7FFFFFFFu, 0x7FFFFFFFu), 0.0f);
  EXPECT_EQ(ElapsedSince(0x80000010u, 0x7FFFFFFFu), 17.0f);
}
