/*
 * Take moves a fitting vector out of held_ and Give moves one in, both under mutex_, which also
 * guards heldBytes_ and the limit. Close sets that limit to 0, so later calls to Give keep
 * nothing.
 */
#include "textures/PixelStorePool.h"

#include <utility>

namespace textures {

std::vector<uint8_t> PixelStorePool::Take(size_t bytes) {
  std::vector<uint8_t> pixels;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t best = held_.size();
    for (size_t i = 0; i < held_.size(); ++i) {
      const size_t capacity = held_[i].capacity();
      // Integer halving sets the upper bound: a request for 100 bytes accepts a capacity of 201
      // but not 202.
      if (capacity >= bytes && capacity / 2 <= bytes && (best == held_.size() || capacity < held_[best].capacity()))
        best = i;
    }
    if (best != held_.size()) {
      pixels = std::move(held_[best]);
      held_[best] = std::move(held_.back());
      held_.pop_back();
      heldBytes_ -= pixels.capacity();
    }
  }
  // Within the capacity: only the part past the old size is written (zeroed) here.
  pixels.resize(bytes);
  return pixels;
}

void PixelStorePool::Give(std::vector<uint8_t>&& pixels) {
  // Declared before the lock, so storage that is turned away is freed after the mutex is released.
  std::vector<uint8_t> freed = std::move(pixels);
  if (freed.capacity() == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (heldBytes_ + freed.capacity() > capacityBytes_) return;  // freed outside the pool as it goes
  heldBytes_ += freed.capacity();
  held_.push_back(std::move(freed));
}

void PixelStorePool::Close() {
  // Outlives the lock below, so the buffers are freed without holding up other threads.
  std::vector<std::vector<uint8_t>> freed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    capacityBytes_ = 0;
    heldBytes_ = 0;
    freed.swap(held_);
  }
}

uint64_t PixelStorePool::HeldBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heldBytes_;
}

}  // namespace textures
