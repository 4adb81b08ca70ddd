// Without a rendering context (a failed pixel format) start-up and frames must do nothing harmful.
#include <gtest/gtest.h>

#include <filesystem>

#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "WorkingFolder.h"
#include "app/Frame.h"
#include "textures/TextureBuilder.h"
#include "tools/media/MediaImages.h"

using textures::BuildTexture;

TEST(NoContext, TexturesStartUpAndFramesAreHarmless) {
  const unsigned char pixels[4 * 3] = {};
  EXPECT_EQ(BuildTexture(2, 2, 0x1907, pixels), 0u);

  TempDir dir;
  WriteDefaultImages(dir.Path() / "media");
  app::LiveShow live;
  {
    WorkingFolder in(dir.Path());
    MessageBoxCapture boxes;
    app::StartLiveShow(live, {});
    ASSERT_EQ(boxes.Boxes.size(), 1u);  // only the music's: no module in this folder
    EXPECT_EQ(boxes.Boxes[0].Caption, "Sound");
  }
  EXPECT_EQ(live.Show.TunnelTexture, 0u);
  EXPECT_EQ(live.Show.PhotoTextures[0], 0u);
  for (float t : {0.0f, 45000.0f, 120000.0f, 150000.0f}) {
    live.Clock.StartTicks = 0;
    live.Clock.ElapsedMs = t;
    std::string caption;
    app::DrawFrame(live, [&](const std::string& c) { caption = c; });
    EXPECT_FALSE(caption.empty());
  }
  app::FreeShow(live.Show);
}
