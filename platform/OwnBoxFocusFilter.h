// Keeps the focus moves caused by our own message boxes away from the message loop.
//
// Under X11 a box of ours takes the focus from the main window while it is up and gives it back after;
// on the desktop the show was designed for, a box of the same application does not deactivate it. So
// once a box has been shown, the main window's focus events are not passed on one by one for a short
// settling time: the loop gets only the change between the state it last saw and the window's real
// state. A gain is passed at once (the main window shown after a start-up box, or the focus back from
// the box); a loss only when the focus is still away when the settling time ends (the user moved to
// another application while the box was up, or just after it). Outside that time every event passes.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/Events.h"

namespace platform {

class OwnBoxFocusFilter final : public EventSource {
 public:
  // How long after a box the main window's focus is taken as settling, in milliseconds.
  static constexpr uint32_t kSettleMs = 500;

  // `boxesShown` counts the boxes shown so far (MessageBoxesShown for the real ones).
  OwnBoxFocusFilter(EventSource& raw, std::function<unsigned()> boxesShown);

  bool Poll(Event& event) override;
  bool Wait(Event& event, uint32_t timeoutMs) override;

 private:
  void NoteBoxes();
  // Takes a focus event into the window's state; true when it is to be passed on as it is.
  bool PassFocus(const Event& event);
  // The change to report now that the state settled; false when there is none.
  bool SettledChange(Event& event);

  EventSource& raw_;
  std::function<unsigned()> boxesShown_;
  unsigned boxesSeen_ = 0;
  bool settling_ = false;
  uint32_t settleEnd_ = 0;
  bool focused_ = false;   // the main window's state as its events told
  bool reported_ = false;  // the state the loop was last told
};

}  // namespace platform
