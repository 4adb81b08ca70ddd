// The real show with the default media, 600 frames across its whole time line in a headless context:
// every frame draws without a GL error, and under LeakSanitizer start-up, the frames and the close leave
// no leak behind (Mesa's and X's own caches are suppressed in tests/lsan.supp).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "DefaultMedia.h"
#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "WorkingFolder.h"
#include "app/Frame.h"
#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowScenes.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"

#if defined(__SANITIZE_ADDRESS__)
#define DARORAD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DARORAD_LEAK_CHECK 1
#endif
#endif
#ifdef DARORAD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kFrames = 600;
constexpr uint32_t kShowSpanMs = 240000;  // past the scroller's end at 200 s
constexpr uint32_t kStartTicks = 0xFFFF0000u;  // the tick counter wraps 65.5 s into the show

}  // namespace

TEST(ShowLeak, SixHundredFramesOfTheDefaultShowLeakNothing) {
  uint32_t ticks = kStartTicks;
  const platform::TickSource previousTicks = platform::SetTickSource([&] { return ticks; });
  // The desktop the text is laid out on: the context's size, as a display of that size would give.
  const platform::DesktopRectSource previousDesktop =
      platform::SetDesktopRectSource([] { return platform::Rect{0, 0, 320, 240}; });
  {
    GlTestContext gl(320, 240);
    WorkingFolder in(DefaultMediaFolder());
    MessageBoxCapture boxes;
    app::LiveShow live;
    app::ShowInputs inputs;
    inputs.Desktop = {0, 0, 320, 240};
    app::StartLiveShow(live, inputs);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes.front().Caption << ": " << boxes.Boxes.front().Text;
    ASSERT_NE(live.Music.MusicHandle, 0u);

    int litFrames = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      ticks = kStartTicks + uint32_t(uint64_t(kShowSpanMs) * frame / (kFrames - 1));
      bool done = true;
      app::ApplicationEvents1Idle(done, live.Music);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      app::DrawFrame(live, [](const std::string&) {});
      glFlush();
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
      if (frame % 60 == 0) {
        const std::vector<uint8_t> pixels = gl.ReadPixels();
        litFrames += std::any_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v > 32; });
      }
    }
    EXPECT_FLOAT_EQ(live.Clock.ElapsedMs, float(kShowSpanMs));
    EXPECT_GE(litFrames, 8) << "of 10 sampled frames";
    app::FreeShow(live.Show);
    app::ReleaseMusic();
  }
  platform::SetTickSource(previousTicks);
  platform::SetDesktopRectSource(previousDesktop);
#ifdef DARORAD_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks reported above";
#endif
}
