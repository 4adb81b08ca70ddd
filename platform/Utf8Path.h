// Paths from and to the program's UTF-8 strings. std::filesystem takes a narrow string in the system's
// narrow encoding, which for the C++ library on Windows is not UTF-8 whatever the code page; through
// char8_t the conversion is UTF-8 on every system (on Linux the bytes pass unchanged).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
