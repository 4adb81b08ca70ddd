#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

RegularFile RefusedByErrno(int error) {
  return RegularFile::Refused(error == ENOENT || error == ENOTDIR, std::strerror(error));
}

// What a stat result says about taking the file.
bool CheckKind(const struct stat& info, RegularFile& refusal) {
  if (S_ISREG(info.st_mode)) return true;
  refusal = S_ISDIR(info.st_mode) ? RegularFile::Refused(true, "is a folder")
                                  : RegularFile::Refused(false, "not a regular file");
  return false;
}

}  // namespace

RegularFile OpenRegularFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return RefusedByErrno(errno);
  RegularFile result;
  if (!CheckKind(info, result)) return result;
  // The name may have been replaced since the stat: O_NONBLOCK keeps the open from waiting on whatever
  // is there now, and fstat tells what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return RefusedByErrno(errno);
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return RefusedByErrno(error);
  }
  if (!CheckKind(info, result)) {
    ::close(fd);
    return result;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  result.Fd = fd;
  result.Size = info.st_size > 0 ? uint64_t(info.st_size) : 0;
  return result;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

size_t ReadAt(int fd, uint64_t offset, void* dst, size_t count, std::string& error) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, static_cast<char*>(dst) + done, count - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return done;
}

void CloseRegularFile(int fd) { ::close(fd); }

}  // namespace platform
