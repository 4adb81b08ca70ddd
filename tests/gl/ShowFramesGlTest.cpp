// Whole frames of the show rendered headless with the default media at chosen show times, pulses and
// levels, compared with reference pictures. DARORAD_UPDATE_REFERENCE=1 rewrites the references.
#include <gtest/gtest.h>

#include <cmath>

#include "ShowGlSupport.h"
#include "app/ShowFrame.h"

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
  run.Live.Show.Pulse = c.pulse;
  run.Live.Music.MusicLevel = c.level;
  run.Live.Show.PhotoIndex = c.photoIndex;
  run.Live.Show.NextPhotoSwitch = float(c.ms + 5000);
  run.Live.Show.ScrollOffset = c.scrollOffset;
  run.Live.Show.FlashAlpha = c.flashAlpha;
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

// A driver with no clock of its own (a recorder) calls the frame function with its own times and levels:
// the same pictures and the same state handed on as the window's idle passes at those times, frame for
// frame, including the resume step between them.
TEST(ShowFramesGl, TheFrameFunctionDrawsWhatTheIdlePassDrawsAtTheSameInputs) {
  struct Input {
    uint32_t ms;
    int32_t level;
    bool resumeBefore;
  };
  const Input inputs[] = {{0, 20, false}, {2000, 0, true}, {20000, 16, false}, {120000, 0, false},
                          {150000, 20, false}, {150040, 0, false}};
  std::vector<PngImage> live, driven;
  std::vector<float> livePulse, drivenPulse;
  {
    ShowRun run(320, 180);
    for (const Input& in : inputs) {
      if (in.resumeBefore) run.Live.Show.Resume();
      run.Live.Music.MusicLevel = in.level;
      run.FrameAt(in.ms);
      live.push_back(run.Picture());
      livePulse.push_back(run.Live.Show.Pulse);
    }
  }
  {
    ShowRun run(320, 180);
    for (const Input& in : inputs) {
      if (in.resumeBefore) run.Live.Show.Resume();
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      app::DrawShowFrame(run.Live.Show, float(in.ms), in.level, platform::Rect{0, 0, 320, 180});
      glFlush();
      driven.push_back(run.Picture());
      drivenPulse.push_back(run.Live.Show.Pulse);
    }
  }
  for (size_t i = 0; i < live.size(); ++i) {
    SCOPED_TRACE(inputs[i].ms);
    EXPECT_EQ(PixelsOffBy(driven[i], live[i], 0), 0u);
    EXPECT_EQ(drivenPulse[i], livePulse[i]);
  }
  EXPECT_GT(PixelsOffBy(live[3], live[2], 8), 0u);  // the frames differ from each other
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
  app::ShowState& show = run.Live.Show;
  auto frameWithFlash = [&](float alpha) {
    DrawCase(run, {"flash", 143851, 0.0f, 0, 3, 0, alpha}, true);
    return run.Picture();
  };
  const PngImage first = frameWithFlash(0.0f);
  EXPECT_EQ(show.FlashAlpha, float(1 - 0.002));
  const PngImage spent = frameWithFlash(-1.0f);
  EXPECT_EQ(show.FlashAlpha, float(-1 - 0.002));
  const PngImage lit = frameWithFlash(0.998f);

  EXPECT_EQ(PixelsOffBy(first, spent, 0), 0u);
  const size_t brighter = PixelsOffBy(lit, spent, 40);
  EXPECT_GT(brighter, size_t(320 * 180 / 20));  // the card covers a good part of the top middle
  for (size_t i = 0; i < lit.Pixels.size(); ++i) ASSERT_GE(lit.Pixels[i], spent.Pixels[i]) << i;
}

namespace {
// The centre of the red light in the picture, weighted by it, from pixels brighter than `floor`; the
// picture's pixel coordinates from the bottom left.
struct Centre {
  double X = 0, Y = 0;
};
Centre RedCentre(const PngImage& image, int floor) {
  double sum = 0, x = 0, y = 0;
  for (int row = 0; row < image.Height; ++row)
    for (int col = 0; col < image.Width; ++col) {
      const int red = image.Pixels[(size_t(row) * image.Width + col) * 4];
      if (red <= floor) continue;
      sum += red;
      x += red * (col + 0.5);
      y += red * (row + 0.5);
    }
  return sum > 0 ? Centre{x / sum, y / sum} : Centre{-1, -1};
}
}  // namespace

// At the start nothing but the flare's core is bright red: the tunnel is black (FadeIn 0), the metaballs
// and the die see only the dim ambient light (the die also the pulse's blue). The flare's square lies at
// z = 1 of its frame, scaled by 0.2 and placed at z = -2: quiet, it sits at (0.7, 0, -1.8); on a loud beat
// (Pulse and DieSpread 1) it drops by 0.4 and comes 0.2 nearer, to (0.7, -0.4, -1.6). The view is 45
// degrees high over 640 x 360 pixels.
TEST(ShowFramesGl, TheFlareSitsWhereThePulseAndTheSpreadPutIt) {
  ShowRun run(640, 360);
  app::ShowState& show = run.Live.Show;
  const double tanHalf = std::tan(22.5 * 3.14159265358979323846 / 180);
  auto pixelOf = [&](double x, double y, double z) {
    return Centre{(1 + x / (-z * tanHalf * 640.0 / 360)) / 2 * 640, (1 + y / (-z * tanHalf)) / 2 * 360};
  };
  struct Case {
    int32_t level;
    Centre expected;
  };
  for (const Case& c : {Case{0, pixelOf(0.7, 0, -1.8)}, Case{20, pixelOf(0.7, -0.4, -1.6)}}) {
    SCOPED_TRACE(c.level);
    show.Pulse = 0;
    run.Live.Music.MusicLevel = c.level;
    run.FrameAt(0);
    const Centre found = RedCentre(run.Picture(), 100);
    EXPECT_NEAR(found.X, c.expected.X, 2.0);
    EXPECT_NEAR(found.Y, c.expected.Y, 2.0);
  }
}
