#include "platform/RegularFile.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "platform/Utf16_win32.h"

namespace platform {

namespace {

RegularFile RefusedByError(DWORD error) {
  return RegularFile::Refused(
      error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME,
      SystemErrorText(error));
}

// Whether the name leads into the device namespace ("\\.\"): the reserved names (NUL, CON, COM1...) in any
// folder, pipes, volumes. Their attributes read as a file's, so only the full name tells.
bool NamesDevice(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(name.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(name.c_str(), DWORD(full.size()), full.data(), nullptr);
  }
  return n >= 4 && full.compare(0, 4, L"\\\\.\\") == 0;
}

}  // namespace

RegularFile OpenRegularFile(const std::string& path) {
  const std::wstring name = ToUtf16(path);
  if (NamesDevice(name)) return RegularFile::Refused(false, "not a regular file");
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return RefusedByError(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RegularFile::Refused(true, "is a folder");
  // Shared for every access, as a POSIX open is: the show never keeps others from its files.
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return RefusedByError(GetLastError());
  // Whatever else is no disk file is refused after the open, which does not wait on it.
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return RegularFile::Refused(false, "not a regular file");
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return RegularFile::Refused(false, "too many open files");
  }
  RegularFile result;
  result.Fd = fd;
  result.Size = size.QuadPart > 0 ? uint64_t(size.QuadPart) : 0;
  return result;
}

bool IsRegularFile(const std::string& path) {
  const std::wstring name = ToUtf16(path);
  if (NamesDevice(name)) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

size_t ReadAt(int fd, uint64_t offset, void* dst, size_t count, std::string& error) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  size_t done = 0;
  while (done < count) {
    // The offset travels with each read, so no shared file position moves under another thread.
    OVERLAPPED at{};
    const uint64_t position = offset + done;
    at.Offset = DWORD(position);
    at.OffsetHigh = DWORD(position >> 32);
    const DWORD wanted = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(handle, static_cast<char*>(dst) + done, wanted, &n, &at)) {
      const DWORD code = GetLastError();
      if (code != ERROR_HANDLE_EOF) error = SystemErrorText(code);
      break;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

void CloseRegularFile(int fd) { _close(fd); }

}  // namespace platform
