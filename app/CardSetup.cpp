/*
 * Turns the parsed options into the card's media root and greeting lines, then into the inputs
 * start-up takes. SetUpCard replaces whatever the CardSetup held and has to succeed before
 * ShowInputsOf copies from it.
 */
#include "app/CardSetup.h"

#include <filesystem>

#include "app/DefaultCardHint.h"
#include "app/MediaLocation.h"
#include "app/MediaTable.h"
#include "app/PathCheck.h"
#include "platform/ExecutablePath.h"
#include "platform/Utf8Path.h"

namespace app {

bool SetUpCard(const Options& options, CardSetup& card, std::string& error) {
  card = {};
  std::error_code ec;
  if (!options.MediaDir.empty()) {
    error = FolderOptionProblem("--media", options.MediaDir);
    if (!error.empty()) return false;
    card.MediaRoot = options.MediaDir;
  } else {
    const MediaFolder folder = FindMediaFolder();
    card.MediaRoot = folder.path;
    if (!folder.found) card.NoMediaNote = NoMediaFolderNote(folder, platform::ExecutableDirectory());
  }

  std::string linesFile = options.LinesFile;
  if (linesFile.empty()) {
    const std::string inMedia = MediaPath(card.MediaRoot, kGreetingLinesPath);
    // Only a sure not_found keeps the designed lines that the reset of card put in place.
    // symlink_status looks at a link itself, so a link pointing nowhere goes on to the read and is
    // refused there instead of being passed over.
    if (std::filesystem::symlink_status(platform::PathFromUtf8(inMedia), ec).type() == std::filesystem::file_type::not_found) return true;
    linesFile = inMedia;
  }
  GreetingLinesRead read = ReadGreetingLinesFile(linesFile);
  if (!read.Ok) {
    error = read.Error;
    return false;
  }
  card.Lines = std::move(read.Lines);
  card.Warnings = std::move(read.Warnings);
  return true;
}

ShowInputs ShowInputsOf(const Options& options, const CardSetup& card) {
  ShowInputs inputs;
  inputs.MediaRoot = card.MediaRoot;
  inputs.GreetingLines = card.Lines;
  inputs.CropPhotos = options.Fit == PhotoFit::Crop;
  return inputs;
}

}  // namespace app
