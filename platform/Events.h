// What the message loop receives from the window system, and the seam it receives it through.
#pragma once
#include <cstdint>

namespace platform {

struct Event {
  enum class Kind { Activate, Deactivate, KeyDown, Resize, CloseRequest };
  Kind kind = Kind::CloseRequest;
  int key = 0;                 // KeyDown: 16-bit virtual-key code (27 is Escape)
  int width = 0, height = 0;   // Resize: the window's new outer size in pixels
};

constexpr uint32_t kWaitForever = UINT32_MAX;

class EventSource {
 public:
  virtual ~EventSource() = default;
  // The next pending event, without waiting; false when none is pending.
  virtual bool Poll(Event& event) = 0;
  // Waits up to timeoutMs (kWaitForever: no limit) for an event; false when the time ran out.
  virtual bool Wait(Event& event, uint32_t timeoutMs) = 0;
};

}  // namespace platform
