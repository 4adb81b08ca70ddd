#include "textures/DecodeAhead.h"

#include <algorithm>
#include <cassert>

DecodedFile DecodeTextureFile(const std::string& fileName, uint32_t maxTextureSize) {
  DecodedFile decoded;
  decoded.Kind = textures::TextureKindOf(fileName);
  if (decoded.Kind) decoded.Result = decoded.Kind->DecodeFile(fileName);
  if (maxTextureSize != 0 && decoded.Result.Ok() && decoded.Result.Image->Width <= 0xFFFF &&
      decoded.Result.Image->Height <= 0xFFFF) {
    decoded.Chain = BuildMipmapChain(std::move(*decoded.Result.Image), maxTextureSize);
    decoded.Result.Image.reset();
  }
  return decoded;
}

DecodeAhead::DecodeAhead(std::vector<std::string> files, unsigned workers, size_t window, uint32_t maxTextureSize)
    : files_(std::move(files)), window_(window), maxTextureSize_(maxTextureSize),
      slots_(files_.size()) {
  workers = std::max(1u, std::min<unsigned>(workers, unsigned(files_.size())));
  // A worker may start a file while fewer than `window` finished ones wait: the files handed over, the
  // ones waiting and the ones in progress stay within taken + window + workers.
  lead_ = window_ + workers;
  for (unsigned i = 0; i < workers && !files_.empty(); ++i) workers_.emplace_back([this] { Work(); });
}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void DecodeAhead::Work() {
  for (;;) {
    size_t index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || nextToDecode_ >= files_.size() || nextToDecode_ < taken_ + lead_; });
      if (stopping_ || nextToDecode_ >= files_.size()) return;
      index = nextToDecode_++;
    }
    Slot result;
    try {
      result.file = DecodeTextureFile(files_[index], maxTextureSize_);
    } catch (...) {
      result.error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      result.ready = true;
      slots_[index] = std::move(result);
    }
    changed_.notify_all();
  }
}

DecodedFile DecodeAhead::Take(size_t index) {
  assert(index == taken_ && index < files_.size());
  Slot slot;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return slots_[index].ready; });
    slot = std::move(slots_[index]);
    slots_[index] = Slot{};
    ++taken_;
  }
  changed_.notify_all();
  if (slot.error) std::rethrow_exception(slot.error);
  return std::move(slot.file);
}
