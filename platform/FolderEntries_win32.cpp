/*
 * Lists a folder through the system's search, classifies each entry from its attributes and sorts
 * by UTF-8 name, since the search itself promises no order.
 */
#include "platform/FolderEntries.h"

#include <algorithm>
#include <cerrno>

#include "platform/Utf16_win32.h"

namespace platform {

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileExW(ToUtf16(folder + "*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    FolderEntry entry{ToUtf8(data.cFileName)};
    // In a do-while, continue goes to the condition, so the search still advances to the next
    // entry.
    if (entry.name == "." || entry.name == "..") continue;
    DWORD attributes = data.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)  // a link: what it leads to
      attributes = GetFileAttributesW(ToUtf16(folder + entry.name).c_str());
    // Only the lookup of a link's target can give this value. Whatever made it fail, the entry is
    // recorded as ENOENT, which FileSearch turns into its reason text.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      entry.kind = FolderEntry::Kind::Unreachable;
      entry.error = ENOENT;
    } else {
      entry.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? FolderEntry::Kind::Folder : FolderEntry::Kind::RegularFile;
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace platform
