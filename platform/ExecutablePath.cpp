/*
 * Finds the program's folder by reading the /proc/self/exe link and dropping the file name. The
 * three name functions return their text unchanged, and CompanionProgramCommand ignores the folder
 * it is given.
 */
#include "platform/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute()) return {};
  return executable.parent_path().string();
}

std::string ProgramFileName(const std::string& name) { return name; }

std::string CompanionProgramCommand(const std::string&, const std::string& program) { return program; }

std::string CommandArgument(const std::string& text) { return text; }

}  // namespace platform
