// Opening a file for reading only when it is a regular file (after following links). A FIFO, a device or
// a socket is never opened: opening one can block for ever (a FIFO without a writer) or act on the device.
// On Windows the name is UTF-8 (UTF-16 at the system call), the file is opened in binary mode, and only a
// disk file is taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

struct RegularFile {
  int Fd = -1;         // open for reading, close-on-exec; -1 when the file was refused
  uint64_t Size = 0;   // bytes, when open
  bool Missing = false;  // refused because nothing is there (or the name is a folder)
  std::string Reason;  // why it was refused: the system's reason, or "not a regular file"

  // A refusal: no file open, `missing` and `reason` as above.
  static RegularFile Refused(bool missing, std::string reason) {
    RegularFile file;
    file.Missing = missing;
    file.Reason = std::move(reason);
    return file;
  }
};

// Never blocks on what it opens. The caller closes Fd.
RegularFile OpenRegularFile(const std::string& path);

// Whether the name is a regular file after following links (stat only, nothing is opened).
bool IsRegularFile(const std::string& path);

// Reads count bytes at offset of a file OpenRegularFile opened, without a file position of its own, so
// threads may share the file; an interrupted read is resumed. Returns the bytes read, fewer than count
// at the file's end or on a read error, whose reason it then puts in `error`.
size_t ReadAt(int fd, uint64_t offset, void* dst, size_t count, std::string& error);

// Closes a file OpenRegularFile opened.
void CloseRegularFile(int fd);

}  // namespace platform
