#include "record/PartialFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "record/Encoder.h"
#include "record/PartialFileName.h"

namespace record {
namespace {

// Random names tried before giving up (a clash among 2^64 names means something else is wrong).
constexpr int kAttempts = 8;

[[noreturn]] void Fail(const std::string& finalPath, const std::string& reason) {
  throw RecordError("cannot write " + finalPath + ": " + reason);
}

// Empty when `path` is missing or a regular file; otherwise what it is, for the refusal.
std::string NotARegularFile(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link, not a regular file (give the file it points to)";
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO, not a regular file";
  if (S_ISSOCK(info.st_mode)) return "it is a socket, not a regular file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

// Takes the lock that marks a partial file as in use; false when another recorder holds it.
bool Lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Removes the partial files of `stem` in `folder` that are surely left over: of this user, regular, and
// locked by nobody. One whose recorder still runs is locked and stays.
void RemoveStalePartials(const std::string& folder, const std::string& stem) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsPartialNameOf(name, stem)) continue;
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() && Lock(fd) &&
        fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
      unlinkat(dirFd, name.c_str(), 0);
    close(fd);
  }
  closedir(dir);
}

}  // namespace

PartialFile::PartialFile(const std::string& finalPath, Naming naming) : finalPath_(finalPath) {
  if (const std::string refusal = NotARegularFile(finalPath); !refusal.empty()) Fail(finalPath, refusal);
  const std::filesystem::path final(finalPath);
  folder_ = final.parent_path().empty() ? "." : final.parent_path().string();
  stem_ = final.filename().string().substr(0, kMaxPartialStem);
  RemoveStalePartials(folder_, stem_);
  if (naming == Naming::UnnamedWhereSupported) CreateUnnamed();
  if (fd_ < 0) CreateHidden();
}

void PartialFile::CreateUnnamed() {
  const int fd = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return;  // not on this file system: a hidden name instead (which reports any other error)
  // The file is written and linked through /proc; without a working /proc it could not be, so the hidden
  // name is used instead.
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
  struct stat opened {}, throughProc {};
  if (fstat(fd, &opened) != 0 || stat(procPath.c_str(), &throughProc) != 0 || opened.st_dev != throughProc.st_dev ||
      opened.st_ino != throughProc.st_ino || !Lock(fd)) {
    close(fd);
    return;
  }
  fd_ = fd;
  path_ = procPath;
}

void PartialFile::CreateHidden() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = NewPartialName(folder_, stem_);
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(finalPath_, std::strerror(errno));
    }
    // Another start may have taken the new file for a stale one between its creation and the lock: then
    // it is gone (or going), and another name is tried.
    struct stat info {};
    if (Lock(fd) && fstat(fd, &info) == 0 && info.st_nlink > 0) {
      fd_ = fd;
      path_ = hiddenName_ = name;
      return;
    }
    close(fd);
  }
  Fail(finalPath_, "no free name for the unfinished file");
}

PartialFile::~PartialFile() {
  if (!committed_ && !hiddenName_.empty()) unlink(hiddenName_.c_str());
  if (fd_ >= 0) close(fd_);
}

void PartialFile::Commit() {
  if (const std::string refusal = NotARegularFile(finalPath_); !refusal.empty()) Fail(finalPath_, refusal);
  if (hiddenName_.empty()) {
    // An unnamed file cannot be renamed: it gets a hidden name first (still locked by this object, so no
    // other start takes it for a stale one), which is then renamed as usual.
    for (int attempt = 0; attempt < kAttempts && hiddenName_.empty(); ++attempt) {
      const std::string name = NewPartialName(folder_, stem_);
      if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        hiddenName_ = name;
      else if (errno != EEXIST)
        Fail(finalPath_, std::strerror(errno));
    }
    if (hiddenName_.empty()) Fail(finalPath_, "no free name for the finished file");
    linkedAtCommit_ = true;
  }
  if (std::rename(hiddenName_.c_str(), finalPath_.c_str()) != 0) Fail(finalPath_, std::strerror(errno));
  committed_ = true;
}

}  // namespace record
