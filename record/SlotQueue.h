// A first-in first-out queue of slot numbers handed between two threads. The slots themselves (buffers
// of fixed size) live with the caller, so the memory in flight is fixed by the number of slots, however
// long the recording runs.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace record {

class SlotQueue {
 public:
  // Adds a slot; ignored once the queue is closed.
  void Push(size_t slot) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_) return;
      slots_.push_back(slot);
    }
    ready_.notify_one();
  }

  // The oldest slot; waits up to `wait` for one. nullopt after the wait, or at once when the queue is
  // closed and empty.
  std::optional<size_t> Pop(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ready_.wait_for(lock, wait, [this] { return closed_ || !slots_.empty(); })) return std::nullopt;
    if (slots_.empty()) return std::nullopt;
    const size_t slot = slots_.front();
    slots_.pop_front();
    return slot;
  }

  // No more slots come: a waiting Pop returns what is left, then nullopt.
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }

  bool ClosedAndEmpty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_ && slots_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<size_t> slots_;
  bool closed_ = false;
};

}  // namespace record
