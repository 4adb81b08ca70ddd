// Decoding a list of image files on worker threads, ahead of the UI thread that uploads them.
//
// Files are decoded by the loader their name's ending selects, as LoadTextureFile would, and handed over
// strictly in list order, so boxes and uploads keep the order of a one-by-one load. At most `window`
// decoded pictures wait to be taken at any time (besides one in progress per worker), which bounds memory
// (a 12-megapixel photo is 48 MB).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "textures/MipmapChain.h"
#include "textures/PixelBuffer.h"
#include "textures/TextureKind.h"

struct DecodedFile {
  const textures::TextureKind* Kind = nullptr;  // nullptr: no loader takes this name
  DecodeResult Result;                   // the loader's failure, or the picture when Chain is empty
  std::optional<MipmapChain> Chain;      // the picture's mipmaps, built ahead (then Result.Image is gone)
};

class DecodeAhead {
 public:
  // With maxTextureSize not 0, each picture's mipmap chain is built ahead too (see BuildMipmapChain).
  DecodeAhead(std::vector<std::string> files, unsigned workers, size_t window, uint32_t maxTextureSize = 0);
  ~DecodeAhead();  // stops the workers after the file each is decoding
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  size_t Count() const { return files_.size(); }
  // The decode of file `index`; indices are taken in increasing order, each once. Throws what the
  // decoder threw (a TextureError) for that file.
  DecodedFile Take(size_t index);

 private:
  struct Slot {
    bool ready = false;
    DecodedFile file;
    std::exception_ptr error;
  };
  void Work();

  std::vector<std::string> files_;
  size_t window_;
  size_t lead_ = 0;  // how far past the files taken a worker may start
  uint32_t maxTextureSize_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t nextToDecode_ = 0;
  size_t taken_ = 0;  // files handed over so far
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Decodes one file the way LoadTextureFile would route it (used by the workers; thread-safe). With
// maxTextureSize not 0 a decoded picture is turned into its mipmap chain, unless a side exceeds the
// 16 bits the upload passes on, which only the GLU upload reproduces.
DecodedFile DecodeTextureFile(const std::string& fileName, uint32_t maxTextureSize = 0);
