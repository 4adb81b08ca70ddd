// Whole frames of the show rendered headless with the default media at chosen show times, pulses and
// levels, compared with reference pictures. DARORAD_UPDATE_REFERENCE=1 rewrites the references.
#include <gtest/gtest.h>

#include "ShowGlSupport.h"
#include "app/Music.h"
#include "app/ShowState.h"

namespace {

// What a frame is drawn with. The state that grows frame by frame (the scroll, the photo slot, the
// flash) is set to where a run of a few dozen frames per second would have it. Two frames before it, 20
// ms apart, hand on FadeIn, the blend function and the light as a running show does: the light the
// metaballs see points from the FadeIn of two frames back.
struct FrameCase {
  const char* name;
  uint32_t ms;
  float pulse;  // before the frames before
  int32_t level;
  int32_t photoIndex;
  float scrollOffset;
  float flashAlpha;
};

void DrawCase(ShowRun& run, const FrameCase& c, bool framesBefore) {
  Show.Pulse = c.pulse;
  Music.MusicLevel = c.level;
  Show.PhotoIndex = c.photoIndex;
  Show.NextPhotoSwitch = float(c.ms + 5000);
  Show.ScrollOffset = c.scrollOffset;
  Show.FlashAlpha = c.flashAlpha;
  if (framesBefore) {
    run.FrameAt(c.ms - 40);
    run.FrameAt(c.ms - 20);
  }
  run.FrameAt(c.ms);
}

const FrameCase kCases[] = {
    // The very first frame: black tunnel under the initial blend function, the camera's far metaballs
    // unlit; a loud beat makes the die blue while FadeIn is still 0 and lowers the flare.
    {"show-0000000ms", 0, 0.0f, 20, 0, 0, 0},
    // Half faded in: tunnel, rails and strips at half brightness, the metaballs with photo 2.
    {"show-0020000ms", 20000, 0.6f, 0, 2, 0, 0},
    // Faded in, quiet: the red tunnel, photo 5 on the metaballs.
    {"show-0045000ms", 45000, 0.0f, 0, 5, 0, 0},
    // The greeting lines 0 to 5 in white in the left part, the poster on the metaballs.
    {"show-0120000ms", 120000, 0.0f, 0, 9, 330, 0},
    // The last lines reddened by a pulse, the flash card a while after it lit up, the die apart.
    {"show-0150000ms", 150000, 0.7f, 0, 7, 900, 0.5f},
    // After the scroller and the flash: a loud beat pushes the die's faces apart.
    {"show-0250000ms", 250000, 0.0f, 20, 4, 0, 0},
};

}  // namespace

TEST(ShowFramesGl, WholeFramesMatchTheirReferencePictures) {
  ShowRun run(640, 360);
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DrawCase(run, c, c.ms != 0);
    EXPECT_EQ(CompareWithReference(c.name, run.Picture()), "");
  }
  if (UpdatingReferences()) GTEST_SKIP() << "wrote the references";
}

// The README's screenshot: the show at about two minutes, greeting lines rising.
TEST(ShowFramesGl, TheScreenshotMatchesItsReferencePicture) {
  ShowRun run(960, 540);
  DrawCase(run, {"show-screenshot", 121500, 0.2f, 0, 9, 420, 0}, true);
  EXPECT_EQ(CompareWithReference("show-screenshot", run.Picture()), "");
  if (UpdatingReferences()) GTEST_SKIP() << "wrote the reference";
}

// The flash card is added with its alpha as colour: at 0 (its first frame) it adds as little as a
// negative alpha (clamped to 0) does; at 0.998 it lights up. The same frame otherwise, pixel for pixel.
TEST(ShowFramesGl, TheFlashCardAddsNothingInItsFirstFrameAndLightsUpInTheNext) {
  ShowRun run(320, 180);
  auto frameWithFlash = [&](float alpha) {
    DrawCase(run, {"flash", 143851, 0.0f, 0, 3, 0, alpha}, true);
    return run.Picture();
  };
  const PngImage first = frameWithFlash(0.0f);
  EXPECT_EQ(Show.FlashAlpha, float(1 - 0.002));
  const PngImage spent = frameWithFlash(-1.0f);
  EXPECT_EQ(Show.FlashAlpha, float(-1 - 0.002));
  const PngImage lit = frameWithFlash(0.998f);

  EXPECT_EQ(PixelsOffBy(first, spent, 0), 0u);
  const size_t brighter = PixelsOffBy(lit, spent, 40);
  EXPECT_GT(brighter, size_t(320 * 180 / 20));  // the card covers a good part of the top middle
  for (size_t i = 0; i < lit.Pixels.size(); ++i) ASSERT_GE(lit.Pixels[i], spent.Pixels[i]) << i;
}
