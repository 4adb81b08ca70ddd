#include "record/PartialFile.h"

#include <fcntl.h>
#include <io.h>

#include <filesystem>

#include "platform/Utf16_win32.h"
#include "platform/Utf8Path.h"
#include "record/Encoder.h"
#include "record/PartialFileName.h"

// On Windows the file always has the hidden name. The recorder's own handle, which does not share
// deletion, marks it as in use: a partial that can be deleted is held by nobody, so it is left over.
namespace record {
namespace {

constexpr int kAttempts = 8;

[[noreturn]] void Fail(const std::string& finalPath, const std::string& reason) {
  throw RecordError("cannot write " + finalPath + ": " + reason);
}

// Empty when `path` is missing or a regular file; otherwise what it is, for the refusal.
std::string NotARegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(platform::ToUtf16(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "";
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return "it is a symbolic link, not a regular file (give the file it points to)";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "it is a folder";
  if (attributes & FILE_ATTRIBUTE_DEVICE) return "it is a device, not a regular file";
  return "";
}

// Deletes the partial files of `stem` in `folder` that nobody holds open.
void RemoveStalePartials(const std::string& folder, const std::string& stem) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(platform::ToUtf16(folder + "\\*.partial").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = platform::ToUtf8(entry.cFileName);
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPartialNameOf(name, stem))
      DeleteFileW(platform::ToUtf16(folder + "\\" + name).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

}  // namespace

PartialFile::PartialFile(const std::string& finalPath, Naming) : finalPath_(finalPath) {
  if (const std::string refusal = NotARegularFile(finalPath); !refusal.empty()) Fail(finalPath, refusal);
  const std::filesystem::path final = platform::PathFromUtf8(finalPath);
  folder_ = final.parent_path().empty() ? "." : platform::Utf8FromPath(final.parent_path());
  stem_ = platform::Utf8FromPath(final.filename()).substr(0, kMaxPartialStem);
  RemoveStalePartials(folder_, stem_);
  CreateHidden();
}

void PartialFile::CreateUnnamed() {}

void PartialFile::CreateHidden() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = NewPartialName(folder_, stem_);
    const HANDLE file = CreateFileW(platform::ToUtf16(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      Fail(finalPath_, platform::SystemErrorText(error));
    }
    const int fd = _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
    if (fd < 0) {
      CloseHandle(file);
      DeleteFileW(platform::ToUtf16(name).c_str());
      Fail(finalPath_, "cannot hold the unfinished file open");
    }
    fd_ = fd;
    path_ = hiddenName_ = name;
    return;
  }
  Fail(finalPath_, "no free name for the unfinished file");
}

PartialFile::~PartialFile() {
  if (fd_ >= 0) _close(fd_);
  if (!committed_ && !hiddenName_.empty()) DeleteFileW(platform::ToUtf16(hiddenName_).c_str());
}

// A file is renamed only when every handle open on it shares deletion, so this object's own handle is
// closed first. Windows' rename does not replace an existing file; MoveFileEx is told to.
void PartialFile::Commit() {
  if (const std::string refusal = NotARegularFile(finalPath_); !refusal.empty()) Fail(finalPath_, refusal);
  if (fd_ >= 0) {
    _close(fd_);
    fd_ = -1;
  }
  if (!MoveFileExW(platform::ToUtf16(hiddenName_).c_str(), platform::ToUtf16(finalPath_).c_str(),
                   MOVEFILE_REPLACE_EXISTING))
    Fail(finalPath_, platform::SystemErrorText(GetLastError()));
  committed_ = true;
}

}  // namespace record
