// Random-access reading of a file's bytes, or of bytes already in memory, for the decoders. Reading
// through a source lets a decoder check a header's claims against the real size before it allocates.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace textures {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Total number of bytes.
  virtual uint64_t Size() const = 0;
  // Copies up to count bytes from offset into dst and returns how many arrived: fewer than count only at
  // the end of the data or on an I/O error (then IoError() tells which).
  virtual size_t Read(uint64_t offset, void* dst, size_t count) = 0;
  // The last I/O error as text, empty when there was none.
  virtual const std::string& IoError() const = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t Read(uint64_t offset, void* dst, size_t count) override;
  const std::string& IoError() const override { return error_; }

 private:
  std::span<const uint8_t> bytes_;
  std::string error_;
};

// How opening a file went.
enum class OpenStatus {
  Ok,
  Missing,     // no such file, or the name is a folder
  Unopenable,  // exists but is no regular file, or cannot be opened for reading (permissions, ...)
};

class FileSource final : public ByteSource {
 public:
  // Opens the file for reading when it is a regular file (never blocking on a FIFO or a device); check
  // Status() before reading; IoError() then gives the reason it is not Ok.
  explicit FileSource(const std::string& fileName);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  OpenStatus Status() const { return status_; }
  uint64_t Size() const override { return size_; }
  size_t Read(uint64_t offset, void* dst, size_t count) override;
  const std::string& IoError() const override { return error_; }

 private:
  int fd_ = -1;
  OpenStatus status_ = OpenStatus::Missing;
  uint64_t size_ = 0;
  std::string error_;
};

}  // namespace textures
