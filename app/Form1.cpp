/*
 * Binds the window, timers and idle handlers to one LiveShow and carries it from start to close.
 * The constructor wires everything up, ShowWindow creates the context and starts the show, and
 * FormClose takes it down. Clock.Running links the focus handlers to drawing: while it is false,
 * idle passes pause the music instead of drawing.
 */
#include "app/Form1.h"

#include <utility>

#include "app/StartupTimings.h"
#include "glcontext/UglContext.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/System.h"

using glcontext::WindowDC;
using glcontext::CreateRenderContext;
using glcontext::SetupViewport;
using glcontext::DestroyRenderContext;

namespace app {

TForm1::TForm1(platform::Application& app, platform::Window& window, ShowInputs inputs)
    : Timer1(app, 1000, true, [this] { Timer1Timer(); }),
      Timer2(app, kResumeDelayMs, false, [this] { Timer2Timer(); }),
      app_(app),
      window_(window),
      inputs_(std::move(inputs)) {
  ApplicationEvents2.OnActivate = [this] { ApplicationEvents2Activate(); };
  ApplicationEvents2.OnDeactivate = [this] { ApplicationEvents2Deactivate(); };
  ApplicationEvents2.OnIdle = [this](bool& done) {
    ApplicationEvents2Idle(done, Live, [this](const std::string& caption) { window_.SetCaption(caption); });
  };
  ApplicationEvents1.OnIdle = [this](bool& done) { ApplicationEvents1Idle(done, Live.Music); };
  app_.AddEvents(&ApplicationEvents2);
  app_.AddEvents(&ApplicationEvents1);

  app_.Form.OnKeyDown = [this](int key) { FormKeyDown(key); };
  app_.Form.OnResize = [this](int width, int height) { FormResize(width, height); };
  app_.Form.OnClose = [this] { FormClose(); };
  FormCreate();
}

void TForm1::ShowWindow() {
  try {
    FormShow();
  } catch (const std::exception& e) {
    // A failed start is reported but does not stop the window, which still opens with whatever was
    // set up before the throw.
    platform::ShowMessageBox(e.what(), app_.Title, platform::MessageIcon::Error);
  }
  {
    const StartupPhaseTimer timer(StartupPhase::Window);
    window_.ShowCoveringScreen();
  }
  // The view is fitted to the size the window got, whichever way it came.
  FormResize(window_.Width(), window_.Height());
  PrintStartupTimings();
}

void TForm1::FormCreate() { platform::ShowCursor(false); }

void TForm1::FormShow() {
  {
    const StartupPhaseTimer timer(StartupPhase::Window);
    CreateRenderContext(window_);
  }
  SetupViewport(window_.Width(), window_.Height());
  inputs_.Desktop = platform::GetDesktopRect();
  StartLiveShow(Live, inputs_);
}

void TForm1::FormResize(int width, int height) {
  if (!WindowDC) return;  // before FormShow there is no view to fit
  SetupViewport(width, height);
}

void TForm1::FormKeyDown(int key) {
  if (key == 27) app_.Close();
}

void TForm1::FormClose() {
  platform::ShowCursor(true);
  if (Live.Show.ScreenSaverWasActive) platform::SetScreenSaverActive(true);
  ReleaseMusic();
  DestroyRenderContext();
  FreeShow(Live.Show);
}

void TForm1::Timer1Timer() {
  // Timer1 fires every 1000 ms, so the frames counted since its last tick are the rate: 60 draws
  // give 60, and counting starts again at 0.
  Live.Clock.FramesPerSecond = Live.Clock.FrameCount;
  Live.Clock.FrameCount = 0;
}

void TForm1::Timer2Timer() {
  ResumeMusic(Live.Music);
  Live.Show.Resume();
  // Switched off so that one activation gives one resume. Running must be true before the next
  // idle pass, which would otherwise pause the music again.
  Timer2.SetEnabled(false);
  Live.Clock.Running = true;
}

// Only arms the timer; Running is left as it is until Timer2Timer sets it.
void TForm1::ApplicationEvents2Activate() { Timer2.SetEnabled(true); }

void TForm1::ApplicationEvents2Deactivate() { Live.Clock.Running = false; }

}  // namespace app
