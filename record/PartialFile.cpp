#include "record/PartialFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "record/Encoder.h"

namespace record {

PartialFile::PartialFile(const std::string& finalPath) : finalPath_(finalPath) {
  const std::filesystem::path final(finalPath);
  std::error_code error;
  if (std::filesystem::is_directory(final, error))
    throw RecordError("cannot write " + finalPath + ": it is a folder");
  const std::filesystem::path folder = final.parent_path();
  path_ = ((folder.empty() ? std::filesystem::path(".") : folder) /
           ("." + final.filename().string() + "." + std::to_string(getpid()) + ".partial"))
              .string();
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw RecordError("cannot write " + finalPath + ": " + std::strerror(errno));
  close(fd);
}

PartialFile::~PartialFile() {
  if (!committed_) unlink(path_.c_str());
}

void PartialFile::Commit() {
  if (std::rename(path_.c_str(), finalPath_.c_str()) != 0)
    throw RecordError("cannot write " + finalPath_ + ": " + std::strerror(errno));
  committed_ = true;
}

}  // namespace record
