// The main window Form1 with its components and handlers.
#pragma once
#include "platform/Application.h"
#include "platform/Window.h"

class TForm1 {
 public:
  // Creates the components in their order (Timer1, ApplicationEvents2, Timer2, ApplicationEvents1),
  // binds the window's handlers, then runs FormCreate. The window itself exists already, hidden.
  TForm1(platform::Application& app, platform::Window& window);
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

  platform::Timer Timer1;
  platform::ApplicationEvents ApplicationEvents2;
  platform::Timer Timer2;
  platform::ApplicationEvents ApplicationEvents1;

 private:
  platform::Application& app_;
  platform::Window& window_;
};
