// What the command line makes of the card before any window: the media folder and the greeting lines.
#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GreetingLines.h"
#include "app/ShowStartup.h"

namespace app {

struct CardSetup {
  std::string MediaRoot = "media";  // as given, absolute or relative to the working directory
  GreetingLineSet Lines = DesignedGreetingLines();
  std::vector<std::string> Warnings;  // lines with characters shown as "?", each naming file and line
  std::string NoMediaNote;  // without --media and no media folder anywhere: where it looked, how to write one
};

// The media folder (--media, else "media"), and the lines: --lines FILE, else saludo.txt inside the
// media folder when there is one, else the designed lines. False, with the one-line reason in `error`,
// when --media names no folder or the lines file cannot be used (missing, unreadable, too large, not
// UTF-8, more than 13 lines or a line too long: see ConvertGreetingLines). Without --media a missing ./media is no error here: start-up reports each file.
bool SetUpCard(const Options& options, CardSetup& card, std::string& error);

// Start-up's inputs for the card (the desktop rectangle is the caller's to fill in).
ShowInputs ShowInputsOf(const Options& options, const CardSetup& card);

}  // namespace app
