#include "textures/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

size_t MemorySource::Read(uint64_t offset, void* dst, size_t count) {
  if (count == 0 || offset >= bytes_.size()) return 0;
  const size_t n = std::min<uint64_t>(count, bytes_.size() - offset);
  std::memcpy(dst, bytes_.data() + offset, n);
  return n;
}

FileSource::FileSource(const std::string& fileName) {
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    status_ = (errno == ENOENT || errno == ENOTDIR || errno == EISDIR) ? OpenStatus::Missing : OpenStatus::Unopenable;
    error_ = std::strerror(errno);
    return;
  }
  struct stat info{};
  if (::fstat(fd_, &info) != 0) {
    status_ = OpenStatus::Unopenable;
    error_ = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    status_ = OpenStatus::Missing;
    error_ = "is a folder";
  } else {
    status_ = OpenStatus::Ok;
    size_ = info.st_size > 0 ? uint64_t(info.st_size) : 0;
    return;
  }
  ::close(fd_);
  fd_ = -1;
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
