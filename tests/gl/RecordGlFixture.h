// A recording test's fixture: the real off-screen context, a short sequence drawn in it and recorded with
// the default module's sound into a temporary folder.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/OffscreenContext.h"
#include "record/Recorder.h"
#include "tools/media/DefaultModule.h"

constexpr int kWidth = 96, kHeight = 64, kFps = 30;

// A picture that changes with the frame and the level: a clear colour and a triangle moving right.
inline void DrawTestFrame(int64_t frame, uint32_t packedLevel) {
  glClearColor(float(frame % 8) / 8.0f, 0.25f, float(packedLevel & 0xFF) / 128.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float x = -0.9f + 0.05f * float(frame % 30);
  glBegin(GL_TRIANGLES);
  glColor3f(1.0f, 0.9f, 0.1f);
  glVertex2f(x, -0.6f);
  glColor3f(0.1f, 0.4f, 1.0f);
  glVertex2f(x + 0.5f, -0.6f);
  glColor3f(0.9f, 0.1f, 0.6f);
  glVertex2f(x + 0.2f, 0.7f);
  glEnd();
}

// What the draw function was handed and what it drew.
struct Drawn {
  std::vector<uint32_t> showMs, levels;
  std::vector<std::vector<uint8_t>> pictures;  // read back right after drawing, RGBA bottom row first
};

class RecordGl : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    gl_ = platform::OffscreenContext::Create(kWidth, kHeight, error);
    ASSERT_TRUE(gl_) << error;
  }

  record::RecordOutcome Recording(const std::string& path, double seconds, Drawn* drawn = nullptr,
                                  const record::StopRequest& stop = [] { return 0; }, bool fade = false) {
    auto music = record::OfflineMusic::Load(media::DefaultModuleBytes());
    EXPECT_TRUE(music);
    // The pictures and sound as drawn, without the ending's fades.
    record::RecordRequest request;
    request.Path = path;
    request.Width = kWidth;
    request.Height = kHeight;
    request.Fps = kFps;
    request.LengthSeconds = seconds;
    request.Fade = fade;
    return record::Record(
        request, *gl_, music.get(),
        [&](int64_t frame, uint32_t showMs, uint32_t level) {
          DrawTestFrame(frame, level);
          if (!drawn) return;
          drawn->showMs.push_back(showMs);
          drawn->levels.push_back(level);
          drawn->pictures.push_back(gl_->ReadPixels());
        },
        stop, nullptr);
  }

  std::unique_ptr<platform::OffscreenContext> gl_;
  TempDir dir_;
};
