// A fresh folder for one test's files, removed with everything in it when the object goes.
#pragma once
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSystem.h"
#include "platform/Utf8Path.h"

class TempDir {
 public:
  TempDir() {
    path_ = MakeUniqueFolder((std::filesystem::temp_directory_path() / "darorad-test-").string());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Names are UTF-8, as the program's are.
  std::string File(const std::string& name) const {
    return platform::Utf8FromPath(path_ / platform::PathFromUtf8(name));
  }

  // Writes bytes to a file below the folder, creating its parent folders; returns its full path.
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const auto full = path_ / platform::PathFromUtf8(name);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return platform::Utf8FromPath(full);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<unsigned char>(text.begin(), text.end()));
  }

 private:
  std::filesystem::path path_;
};
