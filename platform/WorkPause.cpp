/*
 * Parks registered threads while a WorkPause exists. One mutex guards the counts, and one
 * condition variable serves both directions: workers report that they stopped, and the last
 * WorkPause to end releases them. The atomic flag spares PausePoint the lock when nothing is
 * paused.
 */
#include "platform/WorkPause.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

struct PauseState {
  std::mutex mutex;
  std::condition_variable changed;
  int registered = 0;
  int stopped = 0;  // registered threads paused at a PausePoint or in an IdleStretch
  int pauses = 0;   // WorkPause objects alive
  std::atomic<bool> pausing{false};
};

PauseState& State() {
  static PauseState state;
  return state;
}

thread_local bool registeredThread = false;

}  // namespace

PausableThread::PausableThread() {
  PauseState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.registered;
  registeredThread = true;
}

PausableThread::~PausableThread() {
  PauseState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  --s.registered;
  registeredThread = false;
  // A waiting WorkPause must recheck, since one thread fewer may satisfy its condition.
  s.changed.notify_all();
}

void PausePoint() {
  if (!registeredThread) return;
  PauseState& s = State();
  if (!s.pausing.load(std::memory_order_acquire)) return;
  std::unique_lock<std::mutex> lock(s.mutex);
  ++s.stopped;
  s.changed.notify_all();
  // Returns at once if the pause ended between the flag check and the lock.
  s.changed.wait(lock, [&] { return s.pauses == 0; });
  --s.stopped;
}

IdleStretch::IdleStretch() {
  if (!registeredThread) return;
  PauseState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.stopped;
  s.changed.notify_all();
}

IdleStretch::~IdleStretch() {
  if (!registeredThread) return;
  PauseState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  --s.stopped;
}

WorkPause::WorkPause() {
  PauseState& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  ++s.pauses;
  s.pausing.store(true, std::memory_order_release);
  // Waiting releases the mutex so workers can count themselves: with 3 registered and 1 idle, two
  // more must stop.
  s.changed.wait_for(lock, std::chrono::seconds(2), [&] { return s.stopped >= s.registered; });
}

WorkPause::~WorkPause() {
  PauseState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // With two pauses alive, the first to end leaves 1 and the workers stay parked.
  if (--s.pauses == 0) s.pausing.store(false, std::memory_order_release);
  s.changed.notify_all();
}

}  // namespace platform
