// What the command line makes of the card before any window: the media folder and the greeting lines.
#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GreetingLines.h"

namespace app {

// The greeting-lines file looked for inside the media folder when --lines is not given.
constexpr const char* kGreetingLinesFileName = "saludo.txt";

struct CardSetup {
  std::string MediaRoot = "media";  // as given, absolute or relative to the working directory
  GreetingLineSet Lines = DesignedGreetingLines();
  std::vector<std::string> Warnings;  // characters shown as "?", each naming file, line and column
};

// The media folder (--media, else "media"), and the lines: --lines FILE, else saludo.txt inside the
// media folder when there is one, else the designed lines. False, with the one-line reason in `error`,
// when --media names no folder or the lines file cannot be used (missing, unreadable, not UTF-8, more
// than 13 lines). Without --media a missing ./media is no error here: start-up reports each file.
bool SetUpCard(const Options& options, CardSetup& card, std::string& error);

}  // namespace app
