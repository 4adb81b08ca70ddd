// The file a recording writes while it runs, put at its final name only when complete, so a file already
// at the final name stays as it was until a whole recording replaces it, and an unfinished one is never
// taken for a recording.
//
// Where the file system allows it, the file has no name at all while it is written (O_TMPFILE): a process
// that is killed leaves nothing behind. Elsewhere it is a hidden name in the final file's folder,
// ".<name>.<16 random hex digits>.partial", which no other run can pick, locked (flock) for as long as
// its recorder lives. Such a partial of the same final name that nobody holds locked is left over from a
// recorder that was killed, and is removed when the next recording to that name starts. On Windows the
// hidden name is always used, and the recorder's open handle (sharing no deletion) is what marks it in use.
#pragma once
#include <string>

namespace record {

class PartialFile {
 public:
  enum class Naming {
    UnnamedWhereSupported,  // no name until Commit where the file system and /proc allow it
    Hidden,                 // always the hidden, locked name
  };

  // Removes the stale partials of `finalPath` and creates the new file. Throws RecordError (naming
  // `finalPath`) when the final name is anything but a regular file (a folder, a FIFO, a device, a
  // symbolic link...) or the folder does not take a new file.
  explicit PartialFile(const std::string& finalPath, Naming naming = Naming::UnnamedWhereSupported);
  // Removes the partial file unless it was committed.
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // The name to write the file's contents through: the hidden name, or /proc/self/fd/N for an unnamed
  // file. Opening it for writing (with truncation) or reading reaches this file.
  const std::string& Path() const { return path_; }
  // Whether the file has a name in the folder before Commit.
  bool Hidden() const { return !hiddenName_.empty() && !linkedAtCommit_; }

  // Puts the file at the final name, replacing a regular file there. Throws RecordError when that fails
  // or when something other than a regular file has appeared at the final name meanwhile.
  void Commit();

 private:
  void CreateUnnamed();
  void CreateHidden();

  std::string finalPath_;
  std::string folder_;
  std::string stem_;        // the final name's last part, as the hidden names carry it
  int fd_ = -1;             // open and locked for the whole life of this object
  std::string path_;
  std::string hiddenName_;  // the file's own name in the folder; empty while it has none
  bool linkedAtCommit_ = false;
  bool committed_ = false;
};

// Whether `entry` (a name in a folder) is one of the hidden names PartialFile gives files for a final
// file whose last name part is `stem`.
bool IsPartialNameOf(const std::string& entry, const std::string& stem);

}  // namespace record
