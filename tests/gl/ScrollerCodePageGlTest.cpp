// A frame of the greeting scroller carrying a user's own lines with Windows-1252 characters beyond ASCII.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FontTestSupport.h"
#include "PngImage.h"
#include "app/GreetingLines.h"
#include "app/ShowMath.h"
#include "app/ShowScenes.h"

using font::TFuente;

namespace {
constexpr int W = 420, H = 440;
constexpr float kShowMs = 150000;
}  // namespace

// The lines come from a user's UTF-8 file as start-up takes them; six of them stand in the picture.
// DARORAD_UPDATE_REFERENCE=1 rewrites the reference picture instead of comparing with it.
TEST(ScrollerCodePage, AccentedLinesScrollAsTheDesignedOnesDo) {
  const app::GreetingLinesRead read = app::ConvertGreetingLines(
      "\xC2\xA1" "Feliz A\xC3\xB1o, Mam\xC3\xA1!\n\xC3\x91" "and\xC3\xBA\nping\xC3\xBCino\nFran\xC3\xA7ois\n"
      "Stra\xC3\x9F" "e\n\xE2\x82\xAC\n");
  ASSERT_TRUE(read.Ok) << read.Error;
  ASSERT_TRUE(read.Warnings.empty());

  FontCanvas canvas(W, H);
  app::ShowState show;
  show.GreetingLines = read.Lines;
  show.TextFont = std::make_unique<TFuente>();
  show.ScrollOffset = 399.2f;  // 400 once the frame has stepped it: lines 0 to 5 between y 400 and 100
  app::DrawGreetingScroller(show, kShowMs, platform::Rect{0, 0, W, H});
  const PngImage drawn{W, H, canvas.Pixels()};

  // Each line stands at its scroller place: lit pixels in the band above its baseline, from its x on.
  for (int i = 0; i < 6; ++i) {
    const app::ScrollerPlace place = app::ScrollerLinePlace(kShowMs, show.ScrollOffset, i);
    std::vector<uint8_t> band(drawn.Pixels.size(), 0);
    for (int y = place.Y - 5; y < place.Y + 20; ++y)
      for (int x = 0; x < W; ++x)
        for (int c = 0; c < 4; ++c) band[(size_t(y) * W + x) * 4 + c] = drawn.Pixels[(size_t(y) * W + x) * 4 + c];
    const LitBox lit = FindLit(band, W, H);
    EXPECT_GT(lit.Count, 0) << "line " << i;
    EXPECT_GE(lit.Left, place.X) << "line " << i;
    EXPECT_LE(lit.Left, place.X + 2) << "line " << i;
  }

  const std::string reference = ReferencePicturePath("scroller-accented.png");
  bool wrote = false;
  const std::string mismatch = MatchReferencePicture(reference, drawn, wrote);
  if (wrote) GTEST_SKIP() << "wrote " << reference;
  EXPECT_EQ(mismatch, "");
}
