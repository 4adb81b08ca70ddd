/*
 * Handles one pending event, else one due timer, else an idle pass, and blocks only when that pass
 * leaves nothing to do. Form and component handlers and timers run through Guarded, so one that
 * throws ends in a message box and the loop carries on. Close sets closed_, which stops the loop
 * and cuts short a walk over the components.
 */
#include "platform/Application.h"

#include <algorithm>
#include <exception>
#include <new>

#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace platform {

Timer::Timer(Application& app, uint32_t intervalMs, bool enabled, std::function<void()> onTimer)
    : app_(app), interval_(intervalMs), onTimer_(std::move(onTimer)) {
  // The application keeps this bare pointer and has no call to remove it, so a timer must outlive
  // the loop and stay at its address.
  app_.AddTimer(this);
  SetEnabled(enabled);
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) armedAt_ = GetTickCount();
}

void Application::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    ShowMessageBox("Out of memory", Title, MessageIcon::Error);
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), Title, MessageIcon::Error);
  } catch (...) {
    ShowMessageBox("Unknown error", Title, MessageIcon::Error);
  }
}

void Application::Close() {
  if (closed_) return;
  // Set before OnClose runs, so a Close called from inside that handler returns at once and the
  // teardown is not repeated.
  closed_ = true;
  if (Form.OnClose) Guarded(Form.OnClose);
}

void Application::Dispatch(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Activate:
      if (active_) return;
      active_ = true;
      for (auto it = events_.rbegin(); it != events_.rend() && !closed_; ++it)
        if ((*it)->OnActivate) Guarded((*it)->OnActivate);
      return;
    case Event::Kind::Deactivate:
      if (!active_) return;
      active_ = false;
      for (auto it = events_.rbegin(); it != events_.rend() && !closed_; ++it)
        if ((*it)->OnDeactivate) Guarded((*it)->OnDeactivate);
      return;
    case Event::Kind::KeyDown:
      if (Form.OnKeyDown) Guarded([&] { Form.OnKeyDown(event.key); });
      return;
    case Event::Kind::Resize:
      if (Form.OnResize) Guarded([&] { Form.OnResize(event.width, event.height); });
      return;
    case Event::Kind::CloseRequest:
      Close();
      return;
  }
}

bool Application::FireDueTimer() {
  const uint32_t now = GetTickCount();
  for (Timer* timer : timers_) {
    // Unsigned subtraction survives the tick counter's wrap: armed at 0xFFFFFFF0 and checked at
    // 0x10, the elapsed time is 32 ms.
    if (!timer->enabled_ || uint32_t(now - timer->armedAt_) < timer->interval_) continue;
    // Rearmed from now, before the handler runs, so missed intervals are dropped: a 100 ms timer
    // armed at 0 and first checked at 350 fires once and is next due at 450.
    timer->armedAt_ = now;
    if (timer->onTimer_) Guarded(timer->onTimer_);
    return true;
  }
  return false;
}

uint32_t Application::MillisecondsToNextTimer() const {
  const uint32_t now = GetTickCount();
  uint32_t wait = kWaitForever;
  for (const Timer* timer : timers_) {
    if (!timer->enabled_) continue;
    const uint32_t elapsed = now - timer->armedAt_;
    wait = std::min(wait, elapsed >= timer->interval_ ? 0u : timer->interval_ - elapsed);
  }
  return wait;
}

void Application::IdlePass(bool& done) {
  for (auto it = events_.rbegin(); it != events_.rend() && !closed_; ++it)
    if ((*it)->OnIdle) Guarded([&] { (*it)->OnIdle(done); });
}

void Application::Run(EventSource& source, const std::function<void()>& show) {
  Guarded(show);
  Event event;
  while (!closed_) {
    if (source.Poll(event)) {
      Dispatch(event);
      continue;
    }
    if (FireDueTimer()) continue;
    bool done = true;
    IdlePass(done);
    // A component that cleared done wants more idle time, so the loop polls again instead of
    // blocking.
    if (closed_ || !done) continue;
    if (source.Wait(event, MillisecondsToNextTimer())) Dispatch(event);
  }
}

}  // namespace platform
