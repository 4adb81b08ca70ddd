#include "textures/DecodeAhead.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <system_error>

#include "platform/QuitRequest.h"
#include "platform/WorkPause.h"

namespace textures {

namespace {

// How often waits look at the quit request.
constexpr std::chrono::milliseconds kQuitPoll{20};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

DecodedFile DecodeTextureFile(const std::string& fileName, uint32_t maxTextureSize, const textures::DecodeLimits& limits,
                              const std::function<void(PixelBuffer&)>& prepare) {
  const auto start = std::chrono::steady_clock::now();
  DecodedFile decoded;
  decoded.Kind = textures::TextureKindOf(fileName);
  if (decoded.Kind) decoded.Result = decoded.Kind->DecodeFile(fileName, limits);
  if (prepare && decoded.Result.Ok()) prepare(*decoded.Result.Image);
  decoded.DecodeSeconds = SecondsSince(start);
  if (maxTextureSize != 0 && decoded.Result.Ok() && decoded.Result.Image->Width <= 0xFFFF &&
      decoded.Result.Image->Height <= 0xFFFF) {
    const auto chainStart = std::chrono::steady_clock::now();
    decoded.Chain = BuildMipmapChain(std::move(*decoded.Result.Image), maxTextureSize);
    decoded.Result.Image.reset();
    decoded.ChainSeconds = SecondsSince(chainStart);
  }
  return decoded;
}

uint64_t DeclaredDecodeCost(const std::string& fileName) {
  const textures::TextureKind* kind = textures::TextureKindOf(fileName);
  if (!kind) return 0;
  FileSource file(fileName);
  if (file.Status() != OpenStatus::Ok) return 0;
  return kind->DeclaredCost(file).value_or(0);
}

DecodeAhead::DecodeAhead(std::vector<std::string> files, unsigned workers, size_t window, uint32_t maxTextureSize,
                         const textures::DecodeLimits& limits, PictureStep prepare)
    : files_(std::move(files)), window_(window), maxTextureSize_(maxTextureSize), limits_(limits),
      prepare_(std::move(prepare)),
      slots_(files_.size()) {
  workers = std::max(1u, std::min<unsigned>(workers, unsigned(files_.size())));
  // A worker may start a file while fewer than `window` finished ones wait: the files handed over, the
  // ones waiting and the ones in progress stay within taken + window + workers.
  lead_ = window_ + workers;
  for (unsigned i = 0; i < workers && !files_.empty(); ++i) {
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads (a process limit): the started ones do the work
    }
  }
}

DecodeAhead::~DecodeAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

DecodeAhead::Slot DecodeAhead::Decode(size_t index) const {
  Slot result;
  try {
    std::function<void(PixelBuffer&)> prepareThis;
    if (prepare_) prepareThis = [this, index](PixelBuffer& picture) { prepare_(index, picture); };
    result.file = DecodeTextureFile(files_[index], maxTextureSize_, limits_, prepareThis);
  } catch (...) {
    result.error = std::current_exception();
  }
  result.ready = true;
  return result;
}

bool DecodeAhead::Admit(size_t index, uint64_t cost) {
  std::unique_lock<std::mutex> lock(mutex_);
  platform::IdleStretch idle;
  const auto admitted = [&] {
    return nextToAdmit_ == index && (reserved_ == 0 || reserved_ + cost <= limits_.MemoryBudget);
  };
  while (!stopping_ && !platform::QuitRequested() && !admitted()) changed_.wait_for(lock, kQuitPoll);
  if (stopping_ || platform::QuitRequested()) return false;
  ++nextToAdmit_;
  reserved_ += cost;
  slots_[index].cost = cost;
  changed_.notify_all();
  return true;
}

void DecodeAhead::Work() {
  platform::PausableThread pausable;
  for (;;) {
    platform::PausePoint();
    size_t index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      platform::IdleStretch idle;
      const auto mayStart = [&] { return nextToDecode_ >= files_.size() || nextToDecode_ < taken_ + lead_; };
      while (!stopping_ && !platform::QuitRequested() && !mayStart()) changed_.wait_for(lock, kQuitPoll);
      if (stopping_ || platform::QuitRequested() || nextToDecode_ >= files_.size()) return;
      index = nextToDecode_++;
    }
    platform::PausePoint();
    // A file refused for its size is refused at once, without holding any of the budget.
    uint64_t cost = DeclaredDecodeCost(files_[index]);
    if (cost > limits_.MemoryBudget) cost = 0;
    if (!Admit(index, cost)) return;
    platform::PausePoint();  // admitted while a box is up: wait before allocating
    Slot result = Decode(index);
    result.cost = cost;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[index] = std::move(result);
    }
    changed_.notify_all();
  }
}

DecodedFile DecodeAhead::Take(size_t index) {
  assert(index == taken_ && index < files_.size());
  Slot slot;
  if (workers_.empty()) {
    slot = platform::QuitRequested() ? Slot{} : Decode(index);
    ++taken_;
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!slots_[index].ready && !platform::QuitRequested()) changed_.wait_for(lock, kQuitPoll);
    slot = std::move(slots_[index]);
    slots_[index] = Slot{};
    ++taken_;
    if (slot.ready) reserved_ -= slot.cost;
  }
  changed_.notify_all();
  if (slot.error) std::rethrow_exception(slot.error);
  return std::move(slot.file);
}

}  // namespace textures
