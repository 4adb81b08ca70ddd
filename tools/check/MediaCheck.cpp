/*
 * Runs the media checks and prints their results, either for a whole media folder or for files
 * given by name. CheckMediaTree goes through textures, photos, module and greeting lines in turn,
 * and CheckNamedFile picks one check for a file by its content and ending. Both write to the given
 * stream and return the verdict that the caller can turn into an exit code. A failed item does not
 * stop the ones after it, so one run reports every problem.
 */
#include "tools/check/MediaCheck.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/GreetingLines.h"
#include "app/MediaTable.h"
#include "app/PathCheck.h"
#include "platform/FileSearch.h"
#include "platform/Utf8Path.h"
#include "textures/DecodeLimits.h"
#include "textures/PictureTransforms.h"
#include "textures/TextureCheck.h"
#include "textures/TextureKind.h"
#include "tools/check/GreetingCheck.h"
#include "tools/check/GreetingListing.h"
#include "tools/check/ModuleCheck.h"
#include "tools/check/PhotoFolderCheck.h"

using textures::CheckTextureFile;
using textures::TextureCheck;

namespace {

std::string SizeText(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// The check's line for a photo: its file's size and channels, the turn, then the shape it is shown at.
// The strips and metaballs show every photo at 4:3.
std::string PhotoLine(const TextureCheck& check, app::PhotoFit fit, const char* as = "") {
  // A failed check already carries its reason in Line, and its size is not used.
  if (!check.Ok) return check.Line;
  uint32_t keptWidth = 0, keptHeight = 0;
  textures::AspectCropSize(check.Width, check.Height, 4, 3, keptWidth, keptHeight);
  std::string shown;
  // The kept size equals the full size only when the photo is already 4:3, such as 1600x1200. Of a
  // 1000x1000 photo the 4:3 part is 1000x750, so the text depends on fit.
  if (keptWidth == check.Width && keptHeight == check.Height)
    shown = "shown whole at 4:3";
  else if (fit == app::PhotoFit::Crop)
    shown = "shown cut to its centred " + SizeText(keptWidth, keptHeight) + " (4:3, --fit crop)";
  else
    shown = "shown stretched to 4:3";
  return check.Line + ", " + as + shown;
}

// Excludes a module that carries a picture's ending, because CheckNamedFile checks such a file as
// music and the budget line would be out of place.
bool IsPicture(const std::string& file) { return textures::TextureKindOf(file) && !LooksLikeModule(file); }

}  // namespace

std::string BudgetLine() {
  return "Pictures may use up to " + textures::MegabytesText(textures::MachineMemoryBudget()) +
         " each (the memory available now, less " + textures::MegabytesText(textures::kShowReserveBytes) +
         " for the rest of the show)\n";
}

bool CheckMediaTree(std::ostream& out, const std::string& mediaRoot, const std::string& linesFile,
                    app::PhotoFit fit) {
  // Each check runs before its result is combined into allOk, so an early failure hides none of
  // the later lines.
  bool allOk = true;
  out << BudgetLine();
  out << "Textures:\n";
  for (const app::MediaTexture& texture : app::kMediaTextures) {
    const TextureCheck check = CheckTextureFile(app::MediaPath(mediaRoot, texture.RelativePath));
    out << "  " << check.Line << "\n";
    allOk = allOk && check.Ok;
  }

  const std::string photoPattern = app::PhotoPattern(mediaRoot);
  const std::vector<std::string> photos = platform::FindFiles(photoPattern, app::kPhotoAttributes);
  out << "Photos (" << photoPattern << ", in search order; the first nine are shown):\n";
  for (size_t i = 0; i < photos.size(); ++i) {
    // Photos after the ninth are listed but not decoded, so a damaged one among them does not
    // change the verdict.
    if (i < app::kPhotosShown) {
      const TextureCheck check = CheckTextureFile(photos[i]);
      out << "  " << (i + 1) << ". " << PhotoLine(check, fit) << "\n";
      allOk = allOk && check.Ok;
    } else {
      out << "  not shown: " << photos[i] << " (only the first nine photos are shown)\n";
    }
  }
  // Too few photos fail the check even when each one found is fine.
  if (photos.size() < app::kPhotosShown) {
    out << "  only " << photos.size() << " found: the show needs at least nine JPEG files in "
        << app::PhotoFolderPath(mediaRoot) << "\n";
    allOk = false;
  }
  // These lines are information only: passed-over files leave allOk as it is.
  for (const std::string& skipped : SkippedPhotoLines(app::PhotoFolderPath(mediaRoot))) out << "  " << skipped << "\n";

  const std::string module = app::MediaPath(mediaRoot, app::kModulePath);
  const ModuleCheck moduleCheck = CheckModuleFile(module);
  out << "Music:\n  " << module << ": " << moduleCheck.Line << "\n";
  allOk = allOk && moduleCheck.Ok;

  bool linesOk = true;
  out << "Greeting lines:\n";
  // The media folder's own file is optional, but one named through linesFile must be readable. The
  // same flag decides below whether the designed lines may stand in.
  const bool ownFile = linesFile.empty();
  const std::string greetingFile = ownFile ? app::MediaPath(mediaRoot, app::kGreetingLinesPath) : linesFile;
  for (const std::string& line : CheckGreetingLines(greetingFile, ownFile, linesOk)) out << "  " << line << "\n";
  if (linesOk) {
    // Without a file of its own the card shows the designed lines (as CheckGreetingLines tells).
    std::error_code ec;
    // This must stay the same test as in CheckGreetingLines, or the report could say one thing and
    // the listing show another.
    const bool designed =
        ownFile && std::filesystem::symlink_status(platform::PathFromUtf8(greetingFile), ec).type() == std::filesystem::file_type::not_found;
    // CheckGreetingLines returns only text, so the file is read again for its lines. Ok is tested
    // again because the file may have changed between the two reads.
    const app::GreetingLinesRead read = designed ? app::GreetingLinesRead{} : app::ReadGreetingLinesFile(greetingFile);
    if (designed || read.Ok)
      for (const std::string& line : ListGreetingLines(designed ? app::DesignedGreetingLines() : read.Lines))
        out << "    " << line << "\n";
  }
  allOk = allOk && linesOk;

  out << (allOk ? "The show would start without any message.\n"
                : "The show would start with messages for the items above that are not OK.\n");
  return allOk;
}

bool CheckNamedFile(std::ostream& out, const std::string& file, app::PhotoFit fit) {
  // A name that leads to nothing is said so; a picture's name gets the message the show would show, and
  // a folder or a FIFO is left to the reader it would reach, which refuses it in its own words.
  const std::string why = textures::TextureKindOf(file) ? "" : app::WhyNotARegularFile(file);
  // The two exceptions are compared as exact text, so rewording them in WhyNotARegularFile would
  // make folders and FIFOs stop here instead of reaching their reader.
  if (!why.empty() && why != "a folder" && why != "not a regular file") {
    out << file << ": " << why << "\n";
    return false;
  }
  // Music is tested first, and by content as well as ending: a module renamed to .jpg or .txt is
  // still checked as music, and a broken file with a module's ending gets the player's reason.
  if (LooksLikeModule(file) || HasModuleEnding(file)) {
    const ModuleCheck module = CheckModuleFile(file);
    out << file << ": " << module.Line;
    if (module.Ok)
      out << "; the show plays it, looping, as " << app::kModulePath << " in its media folder (copy it there under that name)";
    out << "\n";
    return module.Ok;
  }
  // The length test comes first because a name under 4 characters would wrap the subtraction and
  // make compare throw. The comparison is case-sensitive.
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".txt") == 0) {
    bool ok = false;
    // Passing false makes an absent file a failure here, as the file was asked for by name.
    for (const std::string& line : CheckGreetingLines(file, false, ok)) out << line << "\n";
    if (ok) {
      const app::GreetingLinesRead read = app::ReadGreetingLinesFile(file);
      if (read.Ok)
        for (const std::string& line : ListGreetingLines(read.Lines)) out << "  " << line << "\n";
    }
    return ok;
  }
  if (!textures::TextureKindOf(file)) {
    out << file << ": not loaded: neither music nor a picture the show loads (.bmp, .jpg, .tga); "
        << SkippedPictureHint(file) << "\n";
    return false;
  }
  const TextureCheck check = CheckTextureFile(file);
  // The mask is matched against the bare file name, without its folders. Other pictures, such as a
  // .bmp, get the plain line without a 4:3 shape.
  const bool photo = platform::MatchesMask(platform::Utf8FromPath(platform::PathFromUtf8(file).filename()), app::kPhotoMask);
  out << (photo ? PhotoLine(check, fit, "as a photo: ") : check.Line) << "\n";
  return check.Ok;
}

bool CheckNamedFiles(std::ostream& out, const std::vector<std::string>& fileNames, app::PhotoFit fit) {
  bool allOk = true;
  bool budgetShown = false;
  for (const std::string& file : fileNames) {
    // Testing budgetShown first also spares later files the extra module probe in IsPicture.
    if (!budgetShown && IsPicture(file)) {
      out << BudgetLine();
      budgetShown = true;
    }
    // The call stands left of && so that it runs even after a failure; the other way round, files
    // after the first bad one would not be checked. An empty list gives true.
    allOk = CheckNamedFile(out, file, fit) && allOk;
  }
  return allOk;
}
