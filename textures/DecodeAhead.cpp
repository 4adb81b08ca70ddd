#include "textures/DecodeAhead.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "platform/QuitRequest.h"
#include "platform/WorkPause.h"
#include "textures/ExifOrientation.h"
#include "textures/JpegDecoder.h"
#include "textures/PictureTransforms.h"

namespace textures {

namespace {

// How often waits look at the quit request.
constexpr std::chrono::milliseconds kQuitPoll{20};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A JPEG file's rows: into the mipmap chain as they come where the chain can be built so (the picture
// upright as stored, no change asked for, a two-pass resample), else into the whole picture.
class ChainSink : public JpegRowSink {
 public:
  ChainSink(bool mayStream, uint32_t maxTextureSize, PixelStorePool* pool)
      : mayStream_(mayStream), maxTextureSize_(maxTextureSize), pool_(pool) {}
  void Begin(uint32_t width, uint32_t height) override {
    width_ = width;
    height_ = height;
    if (mayStream_ && StreamedMipmapChain::Streams(width, height, maxTextureSize_)) {
      chain_ = std::make_unique<StreamedMipmapChain>(width, height, GL_RGBA, maxTextureSize_, pool_);
      return;
    }
    picture_.Width = width;
    picture_.Height = height;
    picture_.Format = GL_RGBA;
    const size_t bytes = size_t(width) * height * 4;
    picture_.Pixels = pool_ ? pool_->Take(bytes) : std::vector<uint8_t>(bytes);
  }
  void Rows(uint32_t top, uint32_t count, const uint8_t* pixels) override {
    if (chain_) {
      chain_->AddRows(count, pixels);
      return;
    }
    const size_t rowBytes = size_t(picture_.Width) * 4;
    for (uint32_t i = 0; i < count; ++i)  // bottom row first
      std::memcpy(picture_.Pixels.data() + size_t(picture_.Height - 1 - (top + i)) * rowBytes, pixels + i * rowBytes,
                  rowBytes);
  }
  // The streamed chain, when the rows went into one; else nullptr, and Picture() has them.
  StreamedMipmapChain* Streamed() { return chain_.get(); }
  PixelBuffer& Picture() { return picture_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

 private:
  uint32_t width_ = 0, height_ = 0;
  bool mayStream_;
  uint32_t maxTextureSize_;
  PixelStorePool* pool_;
  std::unique_ptr<StreamedMipmapChain> chain_;
  PixelBuffer picture_;
};

// DecodeTextureFile for a JPEG file with its chain built: the same result as the upright decode, the
// change and BuildMipmapChain one after another, byte for byte.
void DecodeJpegChain(const std::string& fileName, uint32_t maxTextureSize, const textures::DecodeLimits& limits,
                     const std::function<void(PixelBuffer&)>& prepare, PixelStorePool* pool, DecodedFile& decoded) {
  const auto start = std::chrono::steady_clock::now();
  FileSource file(fileName);
  if (file.Status() != OpenStatus::Ok) {
    decoded.Result = DecodeResult{std::nullopt, LoadFailure{"Couldn't load JPG - \"" + fileName + "\"", "BMP Unit", file.IoError()}};
    decoded.DecodeSeconds = SecondsSince(start);
    return;
  }
  const int orientation = ReadExifOrientation(file);
  ChainSink sink(orientation == 1 && !prepare, maxTextureSize, pool);
  if (std::optional<LoadFailure> failure = DecodeJpegRows(file, fileName, limits, sink)) {
    if (pool) pool->Give(std::move(sink.Picture().Pixels));
    decoded.Result = DecodeResult{std::nullopt, std::move(*failure)};
    decoded.DecodeSeconds = SecondsSince(start);
    return;
  }
  decoded.Result = DecodeResult{};
  if (StreamedMipmapChain* streamed = sink.Streamed()) {
    decoded.PictureWidth = sink.Width();
    decoded.PictureHeight = sink.Height();
    decoded.DecodeSeconds = SecondsSince(start);
    const auto chainStart = std::chrono::steady_clock::now();
    decoded.Chain = streamed->Finish();
    decoded.ChainSeconds = SecondsSince(chainStart);
    return;
  }
  PixelBuffer& picture = sink.Picture();
  if (orientation != 1) {
    PixelBuffer upright = TurnUpright(picture, orientation);
    if (pool) pool->Give(std::move(picture.Pixels));
    picture = std::move(upright);
  }
  if (prepare) prepare(picture);
  decoded.PictureWidth = picture.Width;
  decoded.PictureHeight = picture.Height;
  decoded.DecodeSeconds = SecondsSince(start);
  const auto chainStart = std::chrono::steady_clock::now();
  decoded.Chain = BuildMipmapChain(std::move(picture), maxTextureSize, pool);
  decoded.ChainSeconds = SecondsSince(chainStart);
}

}  // namespace

DecodedFile DecodeTextureFile(const std::string& fileName, uint32_t maxTextureSize, const textures::DecodeLimits& limits,
                              const std::function<void(PixelBuffer&)>& prepare, PixelStorePool* pool) {
  const auto start = std::chrono::steady_clock::now();
  DecodedFile decoded;
  decoded.Kind = textures::TextureKindOf(fileName);
  if (!decoded.Kind) return decoded;
  try {
    // JPEG sides are at most 65535, within what the chain's upload passes on.
    if (maxTextureSize != 0 && decoded.Kind->DecodeFile == &DecodeUprightJpegFile) {
      DecodeJpegChain(fileName, maxTextureSize, limits, prepare, pool, decoded);
      return decoded;
    }
    decoded.Result = decoded.Kind->DecodeFile(fileName, limits);
    if (prepare && decoded.Result.Ok()) prepare(*decoded.Result.Image);
    decoded.DecodeSeconds = SecondsSince(start);
    if (maxTextureSize != 0 && decoded.Result.Ok() && decoded.Result.Image->Width <= 0xFFFF &&
        decoded.Result.Image->Height <= 0xFFFF) {
      const auto chainStart = std::chrono::steady_clock::now();
      decoded.PictureWidth = decoded.Result.Image->Width;
      decoded.PictureHeight = decoded.Result.Image->Height;
      decoded.Chain = BuildMipmapChain(std::move(*decoded.Result.Image), maxTextureSize, pool);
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

bool ChainFitsLimit(const DecodedFile& decoded, uint32_t maxTextureSize) {
  if (!decoded.Chain || decoded.Chain->Levels.empty()) return true;
  const MipmapSize base = MipmapBaseSize(decoded.PictureWidth, decoded.PictureHeight, maxTextureSize);
  return decoded.Chain->Levels[0].Width == base.Width && decoded.Chain->Levels[0].Height == base.Height;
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
      storage_(std::min(BudgetNow() / 4, kStoragePoolBytes)),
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
    result.file = DecodeTextureFile(files_[index], maxTextureSize_, limits, prepareThis, &storage_);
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
      const auto mayStart = [&] {
        return nextToDecode_ >= files_.size() || nextToDecode_ < taken_ + smallWaiting_ + lead_;
      };
      while (!stopping_ && !platform::QuitRequested() && !mayStart()) changed_.wait_for(lock, kQuitPoll);
      if (stopping_ || platform::QuitRequested() || nextToDecode_ >= files_.size()) return;
      index = nextToDecode_++;
    }
    platform::PausePoint();
    uint64_t budget = 0;
    if (!Admit(index, DeclaredDecodeCost(files_[index]), budget)) return;
    platform::PausePoint();  // admitted while a box is up: wait before allocating
    Slot result = Decode(index, budget);
    bool last = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last = ++decoded_ == files_.size();
    }
    // Nothing decodes any more: what the uploads give back is freed (before the last file can be taken).
    if (last) storage_.Close();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      result.cost = slots_[index].cost;  // as admitted
      if (smallWaitingCost_ + result.cost <= kSmallWaitingBytes) {
        result.outsideWindow = true;
        ++smallWaiting_;
        smallWaitingCost_ += result.cost;
      }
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
    if (taken_ == files_.size()) storage_.Close();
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
    if (slot.outsideWindow) {
      --smallWaiting_;
      smallWaitingCost_ -= slot.cost;
    }
  }
  changed_.notify_all();
  if (slot.error) std::rethrow_exception(slot.error);
  return std::move(slot.file);
}

}  // namespace textures
