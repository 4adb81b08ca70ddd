/*
 * Serves reads at any offset from memory or from a regular file. A FileSource that failed to open
 * keeps fd_ at -1, so Read gives 0 bytes and the destructor closes nothing.
 */
#include "textures/ByteSource.h"

#include <algorithm>
#include <cstring>

#include "platform/RegularFile.h"

namespace textures {

size_t MemorySource::Read(uint64_t offset, void* dst, size_t count) {
  if (count == 0 || offset >= bytes_.size()) return 0;
  // The check above keeps this subtraction from wrapping; with 10 bytes, offset 8 yields at most
  // 2.
  const size_t n = std::min<uint64_t>(count, bytes_.size() - offset);
  std::memcpy(dst, bytes_.data() + offset, n);
  return n;
}

FileSource::FileSource(const std::string& fileName) {
  platform::RegularFile file = platform::OpenRegularFile(fileName);
  if (file.Fd < 0) {
    status_ = file.Missing ? OpenStatus::Missing : OpenStatus::Unopenable;
    error_ = std::move(file.Reason);
    return;
  }
  fd_ = file.Fd;
  size_ = file.Size;
  status_ = OpenStatus::Ok;
}

FileSource::~FileSource() {
  if (fd_ >= 0) platform::CloseRegularFile(fd_);
}

size_t FileSource::Read(uint64_t offset, void* dst, size_t count) {
  if (fd_ < 0) return 0;
  return platform::ReadAt(fd_, offset, dst, count, error_);
}

}  // namespace textures
