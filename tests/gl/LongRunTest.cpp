// A day of the real show, headless: the default media loaded by the real start-up, then the real idle
// pass drawing frames on a driven clock that starts twelve hours before the tick counter wraps. Frames
// are dense over the first 210 s (photo switches, scroller, flash card), then come in short bursts
// spread over 24 hours, with one burst across the wrap. The music level swings between silence and full
// scale. Every frame's show state must be finite and in range, the clock continuous, GL error-free, and
// memory must not grow once the show has warmed up.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DefaultMedia.h"
#include "FakeWindow.h"
#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "WorkingFolder.h"
#include "app/Form1.h"
#include "app/Frame.h"
#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowState.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "TestSystem.h"

using metaballs::TMetaBall;


namespace {

constexpr uint64_t kWrap = uint64_t(1) << 32;
constexpr uint64_t kDayMs = 24ull * 3600 * 1000;
constexpr uint32_t kStartTicks = uint32_t(kWrap - kDayMs / 2);  // the counter wraps at show time 12 h

// Show times (ms since start-up) of the frames drawn, increasing.
std::vector<uint64_t> FrameTimes() {
  std::vector<uint64_t> times;
  for (uint64_t t = 0; t <= 210000; t += 200) times.push_back(t);  // the show's first three and a half minutes
  const int bursts = 96;
  for (int b = 1; b <= bursts; ++b)  // every 15 minutes until 24 h, five frames of a 60 Hz display each
    for (int f = 0; f < 5; ++f) times.push_back(210000 + (kDayMs - 210000) * b / bursts + 16 * f);
  const uint64_t wrapAt = kWrap - kStartTicks;
  for (uint64_t t = wrapAt - 400; t < wrapAt + 400; t += 16) times.push_back(t);
  std::sort(times.begin(), times.end());
  return times;
}

// Packed channel levels (left low, right high, 0..128 each): silence, full scale and what lies between.
uint32_t PackedLevel(size_t frame) {
  static constexpr uint32_t kSwing[] = {0, 0, 128, 128, 96, 64, 32, 0, 128, 16, 112, 0, 48, 128, 80};
  const uint32_t right = kSwing[frame % std::size(kSwing)];
  const uint32_t left = kSwing[(frame * 7 + 3) % std::size(kSwing)];
  return right << 16 | left;
}

constexpr uint64_t kWarmUpMs = 210000 + (kDayMs - 210000) / 96 + 100;  // every scene drawn, first burst done

void ExpectFinite(const char* name, float value, size_t frame) {
  ASSERT_TRUE(std::isfinite(value)) << name << " = " << value << " at frame " << frame;
}

}  // namespace

TEST(LongRun, ADayOfShowAcrossTheTickWrapStaysFiniteContinuousAndFlat) {
  // llvmpipe renders on the calling thread, so its own allocations (which come and go with each frame's
  // scene) are in the same state whenever memory is measured.
  SetEnvironment("LP_NUM_THREADS", "0");
  const std::vector<uint64_t> times = FrameTimes();
  uint32_t now = kStartTicks;
  const platform::TickSource previousTicks = platform::SetTickSource([&] { return now; });
  // The scroller's text is placed on the desktop of the end-to-end tests' screen.
  const platform::DesktopRectSource previousDesktop =
      platform::SetDesktopRectSource([] { return platform::Rect{0, 0, 1280, 720}; });
  WorkingFolder media(DefaultMediaFolder());
  MessageBoxCapture boxes;

  GlTestContext gl(160, 120);
  FakeWindow window(160, 120);
  platform::Application app("Darorad");
  app::TForm1 form(app, window);
  app::LiveShow& live = form.Live;
  form.FormShow();
  ASSERT_TRUE(boxes.Boxes.empty()) << boxes.Boxes.front().Caption << ": " << boxes.Boxes.front().Text;
  ASSERT_EQ(live.Clock.StartTicks, kStartTicks);
  for (GLuint texture : live.Show.PhotoTextures) ASSERT_NE(texture, 0u);

  size_t heapAfterWarmUp = 0, residentAfterWarmUp = 0;
  float previousElapsed = -1;
  bool photoSeen[10] = {};
  bool scrollerRan = false, flashRan = false;
  std::string caption;
  for (size_t frame = 0; frame < times.size(); ++frame) {
    now = uint32_t(kStartTicks + times[frame]);  // wraps to small numbers after 12 h
    live.Music.MusicLevel = app::MusicLevelFromPacked(PackedLevel(frame));
    bool done = true;
    app::ApplicationEvents2Idle(done, live, [&](const std::string& c) { caption = c; });
    ASSERT_FALSE(done);
    if (frame % 60 == 59) form.Timer1Timer();

    // The clock: exactly the driven time (as a float), never going back, also across the wrap.
    ASSERT_EQ(live.Clock.ElapsedMs, float(times[frame])) << "frame " << frame;
    ASSERT_GT(live.Clock.ElapsedMs, previousElapsed) << "frame " << frame;
    previousElapsed = live.Clock.ElapsedMs;
    ASSERT_EQ(caption.substr(caption.rfind('=') + 1), std::to_string(int64_t(live.Clock.ElapsedMs)));

    ExpectFinite("TunnelAngle", live.Show.TunnelAngle, frame);
    ExpectFinite("Pulse", live.Show.Pulse, frame);
    ExpectFinite("FadeIn", live.Show.FadeIn, frame);
    ExpectFinite("DieSpread", live.Show.DieSpread, frame);
    ExpectFinite("FlashAlpha", live.Show.FlashAlpha, frame);
    ExpectFinite("ScrollOffset", live.Show.ScrollOffset, frame);
    ExpectFinite("NextPhotoSwitch", live.Show.NextPhotoSwitch, frame);
    for (float v : live.Show.LightVector) ExpectFinite("LightVector", v, frame);
    for (int i = 0; i < 5; ++i) {
      const TMetaBall* ball = live.Show.MetaBallSet->GetBall(i);
      ExpectFinite("ball X", ball->X, frame);
      ExpectFinite("ball Y", ball->Y, frame);
      ExpectFinite("ball Z", ball->Z, frame);
    }
    ASSERT_GE(live.Show.Pulse, 0.0f);
    ASSERT_LE(live.Show.Pulse, app::MusicLevelFromPacked(128u << 16 | 128u) / 20.0f);
    ASSERT_GE(live.Show.FadeIn, 0.0f);
    ASSERT_LE(live.Show.FadeIn, 1.0f);
    ASSERT_GE(live.Show.PhotoIndex, 0);
    ASSERT_LE(live.Show.PhotoIndex, 9);
    ASSERT_GE(live.Show.NextPhotoSwitch, live.Clock.ElapsedMs);  // the next switch is never overdue after a frame
    photoSeen[live.Show.PhotoIndex] = true;
    scrollerRan = scrollerRan || live.Show.ScrollOffset > 0;
    flashRan = flashRan || live.Show.FlashAlpha != 0;
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;

    if (times[frame] <= kWarmUpMs && times[frame + 1] > kWarmUpMs) {
      glFinish();
      heapAfterWarmUp = HeapBytesInUse();
      residentAfterWarmUp = ResidentBytes();
    }
  }
  glFinish();
  const size_t heapGrowth = HeapBytesInUse() - std::min(HeapBytesInUse(), heapAfterWarmUp);
  const size_t residentGrowth = ResidentBytes() - std::min(ResidentBytes(), residentAfterWarmUp);
  std::printf("%zu frames over %.1f h of show time; from %.1f h on the heap grew by %zu bytes, resident memory "
              "by %zu bytes\n",
              times.size(), double(times.back()) / 3600000, double(kWarmUpMs) / 3600000, heapGrowth, residentGrowth);
  ASSERT_NE(heapAfterWarmUp, 0u);
  // Mesa's per-frame scene memory varies by a few hundred kilobytes from frame to frame.
  EXPECT_LT(heapGrowth, 512u * 1024);
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer freed blocks wait in its quarantine and stay resident; the heap count above
  // is the measure there.
  EXPECT_LT(residentGrowth, 1024u * 1024);
#endif

  for (int i = 0; i < 10; ++i) EXPECT_TRUE(photoSeen[i]) << "photo slot " << i << " never shown";
  EXPECT_TRUE(scrollerRan);
  EXPECT_TRUE(flashRan);
  EXPECT_GE(times.back(), kDayMs);
  // The last frame drew something: the tunnel, faded in, reaches the picture.
  size_t lit = 0;
  const std::vector<uint8_t> pixels = gl.ReadPixels();
  for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] | pixels[i + 1] | pixels[i + 2] ? 1 : 0;
  EXPECT_GT(lit, pixels.size() / 4 / 10);

  form.FormClose();
  platform::SetTickSource(previousTicks);
  platform::SetDesktopRectSource(previousDesktop);
}
