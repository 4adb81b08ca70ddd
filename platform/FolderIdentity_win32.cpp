/*
 * Opens the folder just long enough to read its volume serial number and file index, which
 * together identify it whatever path led there.
 */
#include "platform/FolderIdentity.h"

#include "platform/Utf16_win32.h"

namespace platform {

std::optional<FolderIdentity> IdentifyFolder(const std::string& path) {
  // A folder opens only with backup semantics; reading its identity needs no access right.
  const HANDLE folder = CreateFileW(ToUtf16(path.empty() ? "." : path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  // The open also succeeds for a plain file, so the directory attribute has to be checked.
  const bool ok = GetFileInformationByHandle(folder, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(folder);
  if (!ok) return std::nullopt;
  // Joins the two 32-bit halves: high 1 and low 2 give 4294967298.
  return FolderIdentity{info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace platform
