// The file a recording writes while it runs: a hidden name of its own in the folder of the final file,
// renamed over the final name only when complete and removed otherwise, so a file already at the final
// name stays as it was until a whole recording replaces it.
#pragma once
#include <string>

namespace record {

class PartialFile {
 public:
  // Creates "<folder>/.<name>.<pid>.partial" beside `finalPath`. Throws RecordError (naming `finalPath`)
  // when the final name is a folder or the folder does not take a new file.
  explicit PartialFile(const std::string& finalPath);
  // Removes the partial file unless it was committed.
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  const std::string& Path() const { return path_; }

  // Renames the partial file to the final name. Throws RecordError.
  void Commit();

 private:
  std::string finalPath_;
  std::string path_;
  bool committed_ = false;
};

}  // namespace record
