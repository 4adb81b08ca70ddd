#include "app/Frame.h"

#include <GL/gl.h>

#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowScenes.h"
#include "glcontext/UglContext.h"
#include "platform/Clock.h"

void DrawFrame(const CaptionSetter& setCaption) {
  Clock.ElapsedMs = ElapsedSince(platform::GetTickCount(), Clock.StartTicks);
  setCaption(FrameCaption(Clock.FramesPerSecond, Clock.ElapsedMs));
  Clock.FrameCount = Clock.FrameCount + 1;
  DrawMetaBallScene();
  if (Clock.ElapsedMs > 103100 && Clock.ElapsedMs < 200000) {
    glDisable(GL_LIGHTING);
    DrawGreetingScroller();
  }
  glDisable(GL_LIGHTING);
  DrawBackdrop();
}

void ApplicationEvents1Idle(bool&) { ReadMusicLevel(); }

void ApplicationEvents2Idle(bool& done, const CaptionSetter& setCaption) {
  if (!Clock.Running) {
    PauseMusic();
    return;
  }
  done = false;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawFrame(setCaption);
  glFlush();
  PresentFrame();
}
