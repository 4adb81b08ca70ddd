/*
 * Asks Windows for the running program's path and cuts off the file name, and builds commands for
 * programs in that folder by adding ".exe", joining the path and quoting it when it holds a blank.
 */
#include "platform/ExecutablePath.h"

#include <string>

#include "platform/Utf16_win32.h"
#include "platform/Utf8Path.h"

namespace platform {

std::string ExecutableDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return {};
    // A cut name returns the full buffer size, so only a smaller count is a whole path; otherwise
    // the buffer doubles, 260 to 520 and so on.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);  // a long path: the name was cut
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : ToUtf8(path.substr(0, slash));
}

std::string ProgramFileName(const std::string& name) { return name + ".exe"; }

std::string CompanionProgramCommand(const std::string& executableDir, const std::string& program) {
  if (executableDir.empty()) return program;
  return CommandArgument(Utf8FromPath(PathFromUtf8(executableDir) / PathFromUtf8(ProgramFileName(program))));
}

std::string CommandArgument(const std::string& text) {
  return text.find_first_of(" \t") == std::string::npos ? text : "\"" + text + "\"";
}

}  // namespace platform
