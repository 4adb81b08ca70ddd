/*
 * Starts the live show and draws one frame for each idle pass while the clock runs. Each picture
 * is drawn for the time since StartTicks, so a slow machine shows fewer frames, not a slower show.
 */
#include "app/Frame.h"

#include <GL/gl.h>

#include "app/MediaTable.h"
#include "app/ShowFrame.h"
#include "app/StartupTimings.h"
#include "glcontext/UglContext.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/System.h"

using glcontext::PresentFrame;

namespace app {

void StartLiveShow(LiveShow& live, const ShowInputs& inputs) {
  InitScene(live.Show, inputs);
  if (platform::QuitPending()) return;  // the event loop closes the window next
  {
    const StartupPhaseTimer timer(StartupPhase::Music);
    StartMusic(live.Music, MediaPath(inputs.MediaRoot, kModulePath));
  }
  // Read last, so that loading the scene and the music takes nothing off the show's time.
  live.Clock.StartTicks = platform::GetTickCount();
}

void DrawFrame(LiveShow& live, const CaptionSetter& setCaption) {
  ClockState& clock = live.Clock;
  clock.ElapsedMs = ElapsedSince(platform::GetTickCount(), clock.StartTicks);
  setCaption(FrameCaption(clock.FramesPerSecond, clock.ElapsedMs));
  // TForm1::Timer1Timer turns this count into FramesPerSecond and sets it back to 0.
  clock.FrameCount = clock.FrameCount + 1;
  DrawShowFrame(live.Show, clock.ElapsedMs, live.Music.MusicLevel, platform::GetDesktopRect());
}

void ApplicationEvents1Idle(bool&, MusicState& music) { ReadMusicLevel(music); }

void ApplicationEvents2Idle(bool& done, LiveShow& live, const CaptionSetter& setCaption) {
  if (!live.Clock.Running) {
    // Reached on each idle pass while paused, so PauseMusic is called again and again.
    PauseMusic(live.Music);
    return;
  }
  done = false;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawFrame(live, setCaption);
  glFlush();
  PresentFrame();
}

}  // namespace app
