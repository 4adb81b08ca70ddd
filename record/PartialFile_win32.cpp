#include "record/PartialFile.h"

#include "platform/Utf16_win32.h"
#include "record/Encoder.h"

namespace record {
namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PartialFile::PartialFile(const std::string& finalPath) : finalPath_(finalPath) {
  const DWORD attributes = GetFileAttributesW(platform::ToUtf16(finalPath).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw RecordError("cannot write " + finalPath + ": it is a folder");
  path_ = FolderOf(finalPath) + "\\." + NameOf(finalPath) + "." + std::to_string(GetCurrentProcessId()) + ".partial";
  const HANDLE file = CreateFileW(platform::ToUtf16(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw RecordError("cannot write " + finalPath + ": " + platform::SystemErrorText(GetLastError()));
  CloseHandle(file);
}

PartialFile::~PartialFile() {
  if (!committed_) DeleteFileW(platform::ToUtf16(path_).c_str());
}

// Windows' rename does not replace an existing file; MoveFileEx is told to.
void PartialFile::Commit() {
  if (!MoveFileExW(platform::ToUtf16(path_).c_str(), platform::ToUtf16(finalPath_).c_str(), MOVEFILE_REPLACE_EXISTING))
    throw RecordError("cannot write " + finalPath_ + ": " + platform::SystemErrorText(GetLastError()));
  committed_ = true;
}

}  // namespace record
