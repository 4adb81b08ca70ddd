#include <gtest/gtest.h>

#include <cmath>

#include "app/ShowMath.h"

using namespace app;

TEST(ShowMath, BallsAtTimeZero) {
  EXPECT_EQ(BallTime(0, 0), 0.0f);
  EXPECT_EQ(BallTime(5000, 0.5f), 1.5f);
  const auto balls = BallPositions(0);
  EXPECT_EQ(balls[0].X, 0.0f); EXPECT_EQ(balls[0].Y, 0.0f); EXPECT_EQ(balls[0].Z, 0.7f);
  EXPECT_EQ(balls[1].X, 0.0f); EXPECT_EQ(balls[1].Y, 2.0f); EXPECT_EQ(balls[1].Z, 0.5f);
  EXPECT_NEAR(balls[2].X, -1.9633f, 1e-4); EXPECT_NEAR(balls[2].Y, 1.0930f, 1e-4); EXPECT_NEAR(balls[2].Z, -0.2081f, 1e-4);
  EXPECT_EQ(balls[3].X, 2.3f); EXPECT_EQ(balls[3].Y, 0.0f); EXPECT_EQ(balls[3].Z, 0.0f);
  // The phases are the exact quotients 10/3 and 15/7.
  EXPECT_EQ(balls[2].X, float(2 * std::cos(10.0 / 3.0)));
  EXPECT_EQ(balls[2].Y, float(1.3 * std::sin(15.0 / 7.0)));
}

TEST(ShowMath, PhotoCycle) {
  float next = 0;
  int32_t index = 0;
  EXPECT_FALSE(AdvancePhoto(0, next, index));  // 0 is not above the first deadline
  EXPECT_TRUE(AdvancePhoto(16, next, index));  // the first frame above 0
  EXPECT_EQ(index, 1);
  EXPECT_EQ(next, 10016.0f);
  EXPECT_FALSE(AdvancePhoto(10016, next, index));
  int shown[12];
  for (int k = 0; k < 12; ++k) {
    AdvancePhoto(10017 + 10001.0f * k, next, index);
    shown[k] = index;
  }
  const int expected[12] = {2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3};  // 9 is the poster, then back to 0
  for (int k = 0; k < 12; ++k) EXPECT_EQ(shown[k], expected[k]);
  // After a long pause one step only, the next deadline ten seconds after this frame.
  index = 4;
  next = 50000;
  EXPECT_TRUE(AdvancePhoto(500000, next, index));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(next, 510000.0f);
}

TEST(ShowMath, TunnelAngleFadeInAndPulse) {
  EXPECT_EQ(TunnelAngleAt(0), 1000.0f);
  EXPECT_EQ(TunnelAngleAt(1000), 1010.0f);
  EXPECT_EQ(TunnelAngleAt(-19400000), 30.0f);  // only a clock far below zero reaches the floor
  EXPECT_EQ(TunnelAngleAt(-1000), 990.0f);

  EXPECT_EQ(FadeInAt(0), 0.0f);
  EXPECT_EQ(FadeInAt(20000), 0.5f);
  EXPECT_EQ(FadeInAt(39999), float(39999.0 / 40000));
  EXPECT_EQ(FadeInAt(40000), 1.0f);
  EXPECT_EQ(FadeInAt(1e9f), 1.0f);

  EXPECT_EQ(NextPulse(0.5f, 15), float(0.5f - 0.01));  // 15 or below only decays
  EXPECT_EQ(NextPulse(0.005f, 0), 0.0f);
  EXPECT_EQ(NextPulse(0.0f, 16), 0.8f);
  EXPECT_EQ(NextPulse(0.9f, 16), float(0.9f - 0.01));  // a higher pulse is not lowered
  EXPECT_EQ(NextPulse(0.805f, 16), 0.8f);
  EXPECT_EQ(NextPulse(0.0f, 20951), float(20951 / 20.0));
}

TEST(ShowMath, StripPhases) {
  // At the start TunnelAngle is 1000: strip i's phase is frac((1000/3 - 4i)/36) * 36.
  for (int i = 0; i < 9; ++i) {
    const double x = (1000.0 / 3 - 4.0 * i) / 36;
    EXPECT_EQ(StripPhase(1000, i), float((x - std::trunc(x)) * 36));
  }
  EXPECT_EQ(StripPhase(108, 0), 0.0f);  // exactly 0: not drawn
  EXPECT_FALSE(StripVisible(0));
  EXPECT_FALSE(StripVisible(34));
  EXPECT_FALSE(StripVisible(35.9f));
  EXPECT_TRUE(StripVisible(0.001f));
  EXPECT_TRUE(StripVisible(33.99f));
  // Consecutive strips are 4 phase units apart.
  EXPECT_NEAR(StripPhase(1200, 0) - StripPhase(1200, 1), 4.0f, 1e-4);
}

TEST(ShowMath, FlashAlphaSequence) {
  float alpha = 0;
  EXPECT_EQ(FlashColourAndStep(alpha), 0.0f);  // black first frame
  EXPECT_EQ(alpha, float(1 - 0.002));
  EXPECT_EQ(FlashColourAndStep(alpha), 0.998f);
  int frames = 2;
  bool hitZero = false;
  while (alpha > 0 && frames < 2000) {
    const float colour = FlashColourAndStep(alpha);
    hitZero |= colour == 0;
    ++frames;
  }
  EXPECT_FALSE(hitZero);  // never 0 again, so the card is not restarted
  EXPECT_GT(frames, 495);
  EXPECT_LT(frames, 505);
  for (int k = 0; k < 1000; ++k) FlashColourAndStep(alpha);
  EXPECT_LT(alpha, -2.0f);  // keeps falling: a negative colour adds nothing
  float exact = 0.002f;
  FlashColourAndStep(exact);
  EXPECT_NE(exact, 0.0f);
}

TEST(ShowMath, ScrollerLinePlaces) {
  // The first frame inside the window: offset 0.8, line 0 at Y = 1, the rest below the screen.
  const ScrollerPlace first = ScrollerLinePlace(103101, 0.8f, 0);
  EXPECT_EQ(first.Y, 1);
  EXPECT_EQ(ScrollerLinePlace(103101, 0.8f, 1).Y, -59);
  EXPECT_EQ(first.X, int32_t(std::lrint(std::sin(103.101) * 30 + 200)));
  // Sway between 170 and 230; each line 0.3 rad behind the one above it.
  for (float t = 0; t < 7000; t += 250) {
    const auto p = ScrollerLinePlace(t, 500, 3);
    EXPECT_GE(p.X, 170);
    EXPECT_LE(p.X, 230);
  }
  EXPECT_EQ(ScrollerLinePlace(0.3f * 1000 * 2, 0, 2).X, 200);  // sin(0.6 - 0.6) = 0
  // Halves go to the even neighbour.
  EXPECT_EQ(ScrollerLinePlace(0, 2.5f, 0).Y, 2);
  EXPECT_EQ(ScrollerLinePlace(0, 3.5f, 0).Y, 4);
}
