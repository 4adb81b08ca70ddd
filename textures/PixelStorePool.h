// Pixel storage kept for reuse: the levels of one picture's mipmap chain, once uploaded, become the
// levels of the next, so their pages are touched once per run instead of once per picture and nothing is
// handed back to the system between pictures. Thread-safe: decoding threads take, the uploading thread
// gives back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace textures {

class PixelStorePool {
 public:
  // Holds at most capacityBytes of storage (by capacity) while it is not in use; 0 keeps nothing.
  explicit PixelStorePool(uint64_t capacityBytes) : capacityBytes_(capacityBytes) {}
  PixelStorePool(const PixelStorePool&) = delete;
  PixelStorePool& operator=(const PixelStorePool&) = delete;

  // A buffer of exactly `bytes` bytes whose contents are unspecified (the caller writes every byte):
  // the smallest one held that fits and is not more than twice the size, else a new one.
  std::vector<uint8_t> Take(size_t bytes);
  // Keeps pixels for a later Take while there is room for it, else frees it. An empty one is ignored.
  void Give(std::vector<uint8_t>&& pixels);

  // Frees what it holds and keeps nothing from then on (once no picture is left to take storage).
  void Close();

  uint64_t HeldBytes() const;

 private:
  uint64_t capacityBytes_;
  mutable std::mutex mutex_;
  std::vector<std::vector<uint8_t>> held_;
  uint64_t heldBytes_ = 0;  // the capacities of held_
};

}  // namespace textures
