// Form1, the show's main window: its components (two timers, two application-events handlers), its
// handlers, and the live show it owns.
#pragma once
#include <cstdint>

#include "app/Frame.h"
#include "app/ShowStartup.h"
#include "platform/Application.h"
#include "platform/Window.h"

namespace app {

// Milliseconds from an activation to the resume step Timer2 runs (ShowState::Resume, the music resumed).
constexpr uint32_t kResumeDelayMs = 2000;

class TForm1 {
 public:
  // Creates the components in their order (Timer1, ApplicationEvents2, Timer2, ApplicationEvents1),
  // binds the window's handlers, then runs FormCreate. The window itself exists already, hidden.
  // `inputs` are start-up's (the media root, the greeting lines); FormShow fills in the desktop.
  TForm1(platform::Application& app, platform::Window& window, ShowInputs inputs = {});
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The loop's first step: FormShow, then the window shown over the screen and the view fitted.
  void ShowWindow();

  void FormCreate();
  void FormShow();
  void FormResize(int width, int height);
  void FormKeyDown(int key);
  void FormClose();

  void Timer1Timer();
  void Timer2Timer();
  void ApplicationEvents2Activate();
  void ApplicationEvents2Deactivate();

  // The show, its clock and its music, for the whole run.
  LiveShow Live;

  // Samples the frame count every second: FramesPerSecond for the caption.
  platform::Timer Timer1;
  // The drawing idle handler (ApplicationEvents2Idle), and the window's activation and deactivation.
  platform::ApplicationEvents ApplicationEvents2;
  // Resumes the show two seconds after the window gets the focus back; off until then.
  platform::Timer Timer2;
  // The idle handler that reads the music level; created last so it runs before ApplicationEvents2 draws.
  platform::ApplicationEvents ApplicationEvents1;

 private:
  platform::Application& app_;
  platform::Window& window_;
  ShowInputs inputs_;
};

}  // namespace app
