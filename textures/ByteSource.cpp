#include "textures/ByteSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/RegularFile.h"

namespace textures {

size_t MemorySource::Read(uint64_t offset, void* dst, size_t count) {
  if (count == 0 || offset >= bytes_.size()) return 0;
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
  if (fd_ >= 0) ::close(fd_);
}

size_t FileSource::Read(uint64_t offset, void* dst, size_t count) {
  if (fd_ < 0) return 0;
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(dst) + done, count - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return done;
}

}  // namespace textures
