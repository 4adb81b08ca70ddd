// Decoding a list of image files on worker threads, ahead of the UI thread that uploads them.
//
// Files are decoded by the loader their name's ending selects, as LoadTextureFile would, and handed over
// strictly in list order, so boxes and uploads keep the order of a one-by-one load. At most `window`
// decoded pictures wait to be taken at any time (besides one in progress per worker, and besides small
// ones that cost at most kSmallWaitingBytes together: they do not hold the workers back), and a file is
// started only when the cost its header declares (textures::DecodeCost) fits beside those in flight in
// the memory budget (or nothing else is in flight); files are admitted in list order and count until
// the next one is taken (by then the caller has uploaded it). With limits.MemoryBudgetNow the budget is
// measured again at each admission, so the memory the pictures before took is counted; a file that does
// not fit when nothing else is in flight is refused by its decoder with the size it needs.
//
// The chains' storage comes from a pool the caller gives each uploaded chain's levels back to (Storage()),
// so that the pages of one photo's levels are those of the next; it holds at most a quarter of the memory
// budget at the start, and at most kStoragePoolBytes, and nothing once every file has been decoded.
//
// Workers stop at pause points while a message box is up (platform::WorkPause) and stop taking files
// once a quit is requested (platform::QuitRequested); Take then hands over nothing for a file not done.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "textures/DecodeLimits.h"
#include "textures/MipmapChain.h"
#include "textures/PixelBuffer.h"
#include "textures/PixelStorePool.h"
#include "textures/TextureKind.h"

namespace textures {

struct DecodedFile {
  const textures::TextureKind* Kind = nullptr;  // nullptr: no loader takes this name
  DecodeResult Result;                   // the loader's failure, or the picture when Chain is empty
  std::optional<MipmapChain> Chain;      // the picture's mipmaps, built ahead (then Result.Image is gone)
  double DecodeSeconds = 0;              // how long the decoder took, on the thread that ran it
  double ChainSeconds = 0;               // how long the mipmap chain took (0 when none was built)
  uint32_t PictureWidth = 0;             // the picture the chain was built from (after the change)
  uint32_t PictureHeight = 0;
};

// Whether decoded is what a decode for maxTextureSize (> 0) gives: always, unless its chain's base level
// has another size than MipmapBaseSize gives for that limit (a chain's bytes depend on the limit only
// through that size).
bool ChainFitsLimit(const DecodedFile& decoded, uint32_t maxTextureSize);

// A change made to each decoded picture on the worker, before its mipmaps are built: the file's index in
// the list and its picture. Called from several threads at once.
using PictureStep = std::function<void(size_t index, PixelBuffer& picture)>;

class DecodeAhead {
 public:
  // With maxTextureSize not 0, each picture's mipmap chain is built ahead too (see BuildMipmapChain).
  // Starts up to `workers` threads; when the system refuses some, the ones that started do the work, and
  // with none Take decodes on the calling thread. `prepare`, when set, runs on each picture decoded.
  DecodeAhead(std::vector<std::string> files, unsigned workers, size_t window, uint32_t maxTextureSize = 0,
              const textures::DecodeLimits& limits = textures::MachineDecodeLimits(), PictureStep prepare = {});
  ~DecodeAhead();  // stops the workers after the file each is decoding
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The most the storage pool holds.
  static constexpr uint64_t kStoragePoolBytes = 256ull << 20;
  // The most that decoded files waiting outside the window may cost together.
  static constexpr uint64_t kSmallWaitingBytes = 16ull << 20;

  size_t Count() const { return files_.size(); }
  // Where the levels of a chain taken go once uploaded (UploadMipmapChain, LoadDecodedTexture).
  PixelStorePool& Storage() { return storage_; }
  size_t Workers() const { return workers_.size(); }
  // The decode of file `index`; indices are taken in increasing order, each once. Throws what the
  // decoder threw (a TextureError) for that file. After a quit request, a file not decoded yet comes
  // back as a DecodedFile with Kind None.
  DecodedFile Take(size_t index);

 private:
  struct Slot {
    bool ready = false;
    uint64_t cost = 0;  // counted against the budget from admission until taken
    bool outsideWindow = false;  // decoded and small enough to wait without counting against the window
    DecodedFile file;
    std::exception_ptr error;
  };
  void Work();
  // The memory budget now (limits.MemoryBudgetNow, else limits.MemoryBudget).
  uint64_t BudgetNow() const;
  // Waits until file `index` may start beside those in flight; false when stopping or quitting. Sets
  // `budget` to the budget its decode runs with.
  bool Admit(size_t index, uint64_t cost, uint64_t& budget);
  Slot Decode(size_t index, uint64_t budget) const;

  std::vector<std::string> files_;
  size_t window_;
  size_t lead_ = 0;  // how far past the files taken a worker may start
  uint32_t maxTextureSize_;
  textures::DecodeLimits limits_;
  size_t nextToAdmit_ = 0;
  uint64_t reserved_ = 0;  // cost of the files admitted and not yet released
  uint64_t heldCost_ = 0;  // cost of the file taken last, released when the next is taken
  PictureStep prepare_;
  mutable PixelStorePool storage_;  // thread-safe; taken from by the const Decode
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t nextToDecode_ = 0;
  size_t taken_ = 0;  // files handed over so far
  size_t smallWaiting_ = 0;  // files decoded, not taken yet, and outside the window
  uint64_t smallWaitingCost_ = 0;  // what they cost together
  size_t decoded_ = 0;  // files whose decode has ended
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Decodes one file the way LoadTextureFile would route it (used by the workers; thread-safe). With
// maxTextureSize not 0 a decoded picture is turned into its mipmap chain, unless a side exceeds the
// 16 bits the upload passes on, which only the GLU upload reproduces.
// `prepare`, when set, changes the decoded picture first. Memory running out on the way refuses the file
// (textures::RefusedForMemory) instead of throwing. A JPEG file's chain is built from its rows as they
// are decoded where that gives the same chain (see StreamedMipmapChain), so its whole picture is never
// held. With a pool, the storage of the picture and the chain comes from it (and a picture released goes back).
DecodedFile DecodeTextureFile(const std::string& fileName, uint32_t maxTextureSize = 0,
                              const textures::DecodeLimits& limits = textures::MachineDecodeLimits(),
                              const std::function<void(PixelBuffer&)>& prepare = {}, PixelStorePool* pool = nullptr);

// The cost its header declares for the file (see textures::DecodeCost), by the loader its name selects;
// 0 when no loader takes it or the file cannot be read.
uint64_t DeclaredDecodeCost(const std::string& fileName);

}  // namespace textures
