/*
 * Wraps an event source and holds back raw focus events while a change in the box count settles.
 * PassFocus records the window's state in focused_, and SettledChange makes up an event when that
 * differs from reported_, the state last passed on.
 */
#include "platform/OwnBoxFocusFilter.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"

namespace platform {
namespace {
bool IsFocus(const Event& event) {
  return event.kind == Event::Kind::Activate || event.kind == Event::Kind::Deactivate;
}
}  // namespace

OwnBoxFocusFilter::OwnBoxFocusFilter(EventSource& raw, std::function<unsigned()> boxesShown)
    : raw_(raw), boxesShown_(std::move(boxesShown)), boxesSeen_(boxesShown_()) {}

void OwnBoxFocusFilter::NoteBoxes() {
  const unsigned shown = boxesShown_();
  if (shown == boxesSeen_) return;
  boxesSeen_ = shown;
  settling_ = true;
  settleEnd_ = GetTickCount() + kSettleMs;
}

bool OwnBoxFocusFilter::PassFocus(const Event& event) {
  focused_ = event.kind == Event::Kind::Activate;
  if (settling_) return false;
  reported_ = focused_;
  return true;
}

bool OwnBoxFocusFilter::SettledChange(Event& event) {
  if (!settling_) return false;
  // The signed difference survives the tick counter's wrap: from 0xFFFFFF00, 500 ms end at 0xF4,
  // and at 0xFFFFFFFF the difference is -245, so settling goes on.
  const bool ended = int32_t(GetTickCount() - settleEnd_) >= 0;
  if (ended) settling_ = false;
  if (focused_ == reported_ || (!focused_ && !ended)) return false;
  reported_ = focused_;
  event = {focused_ ? Event::Kind::Activate : Event::Kind::Deactivate};
  return true;
}

bool OwnBoxFocusFilter::Poll(Event& event) {
  NoteBoxes();
  while (raw_.Poll(event))
    if (!IsFocus(event) || PassFocus(event)) return true;
  return SettledChange(event);
}

bool OwnBoxFocusFilter::Wait(Event& event, uint32_t timeoutMs) {
  NoteBoxes();
  if (SettledChange(event)) return true;
  // While settling, the wait ends with the settling time, so a loss still standing then is reported.
  if (settling_) timeoutMs = std::min(timeoutMs, std::max<uint32_t>(1, settleEnd_ - GetTickCount()));
  // A focus event held back here makes Wait return false before the timeout; a later call reports
  // the change.
  if (!raw_.Wait(event, timeoutMs)) return false;
  return !IsFocus(event) || PassFocus(event);
}

}  // namespace platform
