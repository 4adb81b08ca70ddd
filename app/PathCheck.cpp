/*
 * Turns a path's file status into a short reason, or an empty string when the path is what the
 * caller needs. Both public checks first let WhyUnreachable deal with names that lead nowhere,
 * then classify the status it hands back, so the path is not looked up again for its type.
 */
#include "app/PathCheck.h"

#include <filesystem>
#include <system_error>

#include "platform/Utf8Path.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Why the name leads to nothing that can be looked at; empty when it leads to something. `missing` is
// the text for a name that is not there at all.
std::string WhyUnreachable(const std::string& path, const char* missing, fs::file_status& status) {
  std::error_code ec;
  status = fs::status(platform::PathFromUtf8(path), ec);
  // A missing name may show as an error code, as the type not_found, or as both, so both are
  // tested.
  if (!ec && status.type() != fs::file_type::not_found) return "";
  if (ec == std::errc::too_many_symbolic_link_levels) return "too many levels of symbolic links: a link loop";
  // A missing name, or a file used as a folder ("a.txt/b"), goes on to the checks below; other
  // errors keep the system's wording.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) return ec.message();
  std::error_code linkError;
  // The first lookup followed links, so a broken link looked missing; symlink_status examines the
  // link itself.
  if (fs::is_symlink(fs::symlink_status(platform::PathFromUtf8(path), linkError))) return "a link to nothing";
  return missing;
}

}  // namespace

std::string WhyNotAFolder(const std::string& path) {
  fs::file_status status;
  const std::string unreachable = WhyUnreachable(path, "no such file or folder", status);
  if (!unreachable.empty()) return unreachable;
  if (fs::is_directory(status)) return "";
  return fs::is_regular_file(status) ? "a file" : "not a regular file or folder";
}

std::string WhyNotARegularFile(const std::string& path) {
  fs::file_status status;
  const std::string unreachable = WhyUnreachable(path, "no such file", status);
  if (!unreachable.empty()) return unreachable;
  if (fs::is_regular_file(status)) return "";
  return fs::is_directory(status) ? "a folder" : "not a regular file";
}

std::string FolderOptionProblem(const std::string& option, const std::string& path) {
  const std::string why = WhyNotAFolder(path);
  return why.empty() ? "" : option + ": \"" + path + "\" is not a folder (" + why + ")";
}

}  // namespace app
