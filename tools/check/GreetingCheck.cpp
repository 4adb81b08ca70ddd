/*
 * Reports on a greeting lines file as printable text, with the verdict in ok. An absent optional
 * file passes, a file the reader refuses fails with its reason, and a readable one gives a count
 * followed by the reader's warnings.
 */
#include "tools/check/GreetingCheck.h"

#include <filesystem>

#include "app/GreetingLines.h"
#include "platform/Utf8Path.h"

std::vector<std::string> CheckGreetingLines(const std::string& fileName, bool optional, bool& ok) {
  ok = true;
  std::error_code ec;
  // symlink_status does not follow links, so a link to nothing is not taken as absent: it goes on
  // to the reader.
  if (optional && std::filesystem::symlink_status(platform::PathFromUtf8(fileName), ec).type() == std::filesystem::file_type::not_found)
    return {fileName + ": none; the show has its own thirteen lines"};
  const app::GreetingLinesRead read = app::ReadGreetingLinesFile(fileName);
  if (!read.Ok) {
    ok = false;
    return {read.Error + "; the show would not start"};
  }
  // Only trailing empty lines are dropped. With text in the first and third lines alone, count is
  // 3, the gap included.
  size_t count = app::kGreetingLineCount;
  while (count > 0 && read.Lines[count - 1].empty()) --count;
  std::vector<std::string> lines = {fileName + ": OK " + std::to_string(count) + " of " +
                                    std::to_string(app::kGreetingLineCount) + " lines" +
                                    (read.UnshownCharacters == 0 ? "" : ", " + std::to_string(read.UnshownCharacters) +
                                                                      " character(s) shown as \"?\"")};
  lines.insert(lines.end(), read.Warnings.begin(), read.Warnings.end());
  return lines;
}
