// The show's per-frame arithmetic stepped frame by frame through a day at 60 frames per second
// (5.4 million frames), on a tick counter that wraps half-way, with the music level swinging between
// silence and full scale: everything stays finite and in range, the clock continuous, and the
// animations keep moving at the end of the day as at its start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>

#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowMath.h"

using namespace app;

namespace {

constexpr uint64_t kDayMs = 24ull * 3600 * 1000;
constexpr uint32_t kStartTicks = uint32_t((uint64_t(1) << 32) - kDayMs / 2);
constexpr uint32_t kFrameMs = 16;

// Right and left channel levels (0..128) of frame n: silence, full scale and steps between.
uint32_t PackedLevel(uint64_t frame) {
  static constexpr uint32_t kSwing[] = {0, 0, 128, 128, 96, 64, 32, 0, 128, 16, 112, 0, 48, 128, 80, 0, 0, 0};
  return kSwing[frame % std::size(kSwing)] << 16 | kSwing[(frame / 3) % std::size(kSwing)];
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

TEST(LongRunMath, ADayOfFramesAcrossTheTickWrap) {
  const float maxPulse = float(MusicLevelFromPacked(128u << 16 | 128u)) / 20;
  float nextPhotoSwitch = 0, pulse = 0, fadeIn = 0, scrollOffset = 0, flashAlpha = 0, tunnelAngle = 0;
  int32_t photoIndex = 0;
  float previousElapsed = -1, lastSwitch = 0, previousAngle = 0;
  uint64_t switches = 0, lastHourStripChanges = 0;
  bool stripWasVisible[9] = {};
  bool wrapped = false;

  for (uint64_t frame = 0, show = 0; show <= kDayMs; ++frame, show += kFrameMs) {
    const uint32_t ticks = uint32_t(kStartTicks + show);
    wrapped = wrapped || ticks < kStartTicks;
    const float elapsed = ElapsedSince(ticks, kStartTicks);
    // The clock is the driven time, as a float: continuous across the wrap, never going back.
    ASSERT_EQ(elapsed, float(show)) << "frame " << frame;
    ASSERT_GE(elapsed, previousElapsed) << "frame " << frame;
    previousElapsed = elapsed;
    const int32_t musicLevel = MusicLevelFromPacked(PackedLevel(frame));

    if (AdvancePhoto(elapsed, nextPhotoSwitch, photoIndex)) {
      // Every 10 s of show time, within a frame and the clock's float step (8 ms near 24 h).
      if (switches > 0) {
        ASSERT_GE(elapsed - lastSwitch, 10000.0f - 8) << "frame " << frame;
        ASSERT_LE(elapsed - lastSwitch, 10000.0f + kFrameMs + 8) << "frame " << frame;
      }
      lastSwitch = elapsed;
      ++switches;
    }
    ASSERT_GE(photoIndex, 0);
    ASSERT_LE(photoIndex, 9);
    ASSERT_TRUE(Finite(nextPhotoSwitch));

    const std::array<BallPosition, 4> balls = BallPositions(BallTime(elapsed, pulse));
    for (const BallPosition& b : balls) ASSERT_TRUE(Finite(b.X) && Finite(b.Y) && Finite(b.Z)) << "frame " << frame;

    if (elapsed > 103100 && elapsed < 200000) {
      scrollOffset = float(double(scrollOffset) + 0.8);
      for (int line = 0; line < 13; ++line) {
        const ScrollerPlace place = ScrollerLinePlace(elapsed, scrollOffset, line);
        ASSERT_GE(place.X, 170);
        ASSERT_LE(place.X, 230);
      }
    }

    tunnelAngle = TunnelAngleAt(elapsed);
    ASSERT_TRUE(Finite(tunnelAngle));
    ASSERT_GE(tunnelAngle, previousAngle);
    previousAngle = tunnelAngle;
    pulse = NextPulse(pulse, musicLevel);
    ASSERT_TRUE(Finite(pulse));
    ASSERT_GE(pulse, 0.0f);
    ASSERT_LE(pulse, maxPulse);
    fadeIn = FadeInAt(elapsed);
    ASSERT_GE(fadeIn, 0.0f);
    ASSERT_LE(fadeIn, 1.0f);
    for (int i = 0; i < 9; ++i) {
      const float phase = StripPhase(tunnelAngle, i);
      ASSERT_TRUE(phase >= 0 && phase < 36) << "strip " << i << " phase " << phase << " at frame " << frame;
      const bool visible = StripVisible(phase);
      if (visible != stripWasVisible[i] && show > kDayMs - 3600000) ++lastHourStripChanges;
      stripWasVisible[i] = visible;
    }

    if (elapsed > 143850 && elapsed < 200000) {
      ASSERT_TRUE(Finite(FlashColourAndStep(flashAlpha)));
    }
  }

  EXPECT_TRUE(wrapped);
  EXPECT_NEAR(double(switches), double(kDayMs) / 10016, 100);
  // A strip comes into view and leaves it every 10.8 s: still so in the last hour of the day.
  EXPECT_GE(lastHourStripChanges, 9u * 2 * 300);
  EXPECT_TRUE(Finite(scrollOffset));
  EXPECT_GT(scrollOffset, 0.0f);
  EXPECT_TRUE(Finite(flashAlpha));
}
