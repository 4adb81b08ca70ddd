// An event source for loop tests: events queued by the test, and a driven clock that waiting advances.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

#include "platform/Clock.h"
#include "platform/Events.h"

class ScriptedEvents final : public platform::EventSource {
 public:
  ScriptedEvents() {
    previous_ = platform::SetTickSource([this] { return Now; });
  }
  ~ScriptedEvents() override { platform::SetTickSource(previous_); }

  uint32_t Now = 1000;
  std::deque<platform::Event> Pending;
  // Called when the loop would block; it may queue events and advances Now itself. Without it, a wait
  // with nothing queued advances the clock to its deadline.
  std::function<void(uint32_t timeoutMs)> OnWait;
  int Waits = 0;

  void Push(platform::Event::Kind kind) { Pending.push_back({kind}); }

  bool Poll(platform::Event& event) override {
    if (Pending.empty()) return false;
    event = Pending.front();
    Pending.pop_front();
    return true;
  }
  bool Wait(platform::Event& event, uint32_t timeoutMs) override {
    ++Waits;
    if (OnWait) {
      OnWait(timeoutMs);
      return Poll(event);
    }
    if (Poll(event)) return true;
    if (timeoutMs != platform::kWaitForever) Now += timeoutMs;
    return false;
  }

 private:
  platform::TickSource previous_;
};
