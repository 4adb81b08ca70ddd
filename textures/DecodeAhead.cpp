#include "textures/DecodeAhead.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <new>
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
  if (!decoded.Kind) return decoded;
  try {
    decoded.Result = decoded.Kind->DecodeFile(fileName, limits);
    if (prepare && decoded.Result.Ok()) prepare(*decoded.Result.Image);
    decoded.DecodeSeconds = SecondsSince(start);
    if (maxTextureSize != 0 && decoded.Result.Ok() && decoded.Result.Image->Width <= 0xFFFF &&
        decoded.Result.Image->Height <= 0xFFFF) {
      const auto chainStart = std::chrono::steady_clock::now();
      decoded.Chain = BuildMipmapChain(std::move(*decoded.Result.Image), maxTextureSize);
      decoded.Result.Image.reset();
      decoded.ChainSeconds = SecondsSince(chainStart);
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out in the decoder, the change or the mipmaps: the picture is refused by name.
    decoded.Chain.reset();
    decoded.Result = textures::RefusedForMemory(*decoded.Kind, fileName);
    decoded.DecodeSeconds = SecondsSince(start);
    decoded.ChainSeconds = 0;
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

uint64_t DecodeAhead::BudgetNow() const {
  return limits_.MemoryBudgetNow ? limits_.MemoryBudgetNow() : limits_.MemoryBudget;
}

DecodeAhead::Slot DecodeAhead::Decode(size_t index, uint64_t budget) const {
  Slot result;
  try {
    std::function<void(PixelBuffer&)> prepareThis;
    if (prepare_) prepareThis = [this, index](PixelBuffer& picture) { prepare_(index, picture); };
    textures::DecodeLimits limits = limits_;
    limits.MemoryBudget = budget;
    result.file = DecodeTextureFile(files_[index], maxTextureSize_, limits, prepareThis);
  } catch (...) {
    result.error = std::current_exception();
  }
  result.ready = true;
  return result;
}

bool DecodeAhead::Admit(size_t index, uint64_t cost, uint64_t& budget) {
  std::unique_lock<std::mutex> lock(mutex_);
  platform::IdleStretch idle;
  // A file fits beside those in flight in the budget measured now; alone, it is always let through, and
  // its decoder then refuses it when it does not fit.
  const auto admitted = [&] {
    if (nextToAdmit_ != index) return false;
    budget = BudgetNow();
    return reserved_ == 0 || reserved_ + cost <= budget;
  };
  while (!stopping_ && !platform::QuitRequested() && !admitted()) changed_.wait_for(lock, kQuitPoll);
  if (stopping_ || platform::QuitRequested()) return false;
  if (cost > budget) cost = 0;  // refused at once, without holding any of the budget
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
    uint64_t budget = 0;
    if (!Admit(index, DeclaredDecodeCost(files_[index]), budget)) return;
    platform::PausePoint();  // admitted while a box is up: wait before allocating
    Slot result = Decode(index, budget);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      result.cost = slots_[index].cost;  // as admitted
      slots_[index] = std::move(result);
    }
    changed_.notify_all();
  }
}

DecodedFile DecodeAhead::Take(size_t index) {
  assert(index == taken_ && index < files_.size());
  Slot slot;
  if (workers_.empty()) {
    slot = platform::QuitRequested() ? Slot{} : Decode(index, BudgetNow());
    ++taken_;
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    // The file taken before has been uploaded by now: what it holds is in the memory measured.
    reserved_ -= heldCost_;
    heldCost_ = 0;
    changed_.notify_all();
    while (!slots_[index].ready && !platform::QuitRequested()) changed_.wait_for(lock, kQuitPoll);
    slot = std::move(slots_[index]);
    slots_[index] = Slot{};
    ++taken_;
    if (slot.ready) heldCost_ = slot.cost;
  }
  changed_.notify_all();
  if (slot.error) std::rethrow_exception(slot.error);
  return std::move(slot.file);
}

}  // namespace textures
