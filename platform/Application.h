// The application object: title, application-events components, timers and the message loop with its
// idle passes. Everything runs on the one user-interface thread.
//
// Loop contract:
//  - a pending event is handled before anything else, one at a time;
//  - with no event pending, one due timer fires (timers never fire inside an idle pass);
//  - with nothing pending, an idle pass runs: Done starts true and every component's OnIdle gets it,
//    from the last-created component to the first;
//  - when Done is still true after the pass, the loop blocks until the next event or timer deadline.
// An exception escaping any handler is shown in a box captioned with the title, and the loop goes on.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Events.h"

namespace platform {

struct ApplicationEvents {
  std::function<void(bool& done)> OnIdle;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
};

class Application;

class Timer {
 public:
  Timer(Application& app, uint32_t intervalMs, bool enabled, std::function<void()> onTimer);
  // Enabling an enabled timer changes nothing; enabling a disabled one starts a full interval now.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  uint32_t Interval() const { return interval_; }

 private:
  friend class Application;
  Application& app_;
  uint32_t interval_;
  bool enabled_ = false;
  uint32_t armedAt_ = 0;  // tick of the last enabling or firing
  std::function<void()> onTimer_;
};

// The main form's own window events.
struct FormEvents {
  std::function<void()> OnShow;             // before the window appears
  std::function<void(int key)> OnKeyDown;   // 16-bit virtual-key code
  std::function<void(int width, int height)> OnResize;
  std::function<void()> OnClose;            // the teardown; the loop ends after it
};

class Application {
 public:
  explicit Application(std::string title) : Title(std::move(title)) {}
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  std::string Title;
  FormEvents Form;

  // Components join in creation order; the list is walked from the last to the first.
  void AddEvents(ApplicationEvents* events) { events_.push_back(events); }
  void AddTimer(Timer* timer) { timers_.push_back(timer); }

  // Runs the loop: first `show` (the main window's show step, OnShow inside it), then events, timers
  // and idle passes until a close request has run OnClose.
  void Run(EventSource& events, const std::function<void()>& show);

  // The close request: runs OnClose once and ends the loop without another idle pass.
  void Close();
  bool Closed() const { return closed_; }

  // Whether the application is active (between an activation and a deactivation).
  bool Active() const { return active_; }

 private:
  void Dispatch(const Event& event);
  bool FireDueTimer();
  uint32_t MillisecondsToNextTimer() const;  // kWaitForever with no timer enabled
  void IdlePass(bool& done);
  void Guarded(const std::function<void()>& handler);

  std::vector<ApplicationEvents*> events_;
  std::vector<Timer*> timers_;
  bool active_ = false;
  bool closed_ = false;
};

}  // namespace platform
