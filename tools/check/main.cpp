// darorad-check [--media DIR] [--lines FILE] [--fit stretch|crop] [FILE...]: tells whether the show would
// load its media, and why not. With files: one line per file, a music file told by its content or its
// ending, a picture by its name. Without: the whole media folder the show would use (named first when
// --media is not given) as start-up loads it (textures, photos, files the photo search passes over, the
// module, the greeting lines). Exits 0 when everything would load, 1 otherwise, 2 for a bad command line
// (a --media that is not a folder and a --lines that is not a file included, refused as the show
// refuses them).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/DefaultCardHint.h"
#include "app/MediaLocation.h"
#include "app/PathCheck.h"
#include "platform/ExecutablePath.h"
#include "tools/check/MediaCheck.h"

namespace {

int Run(int argc, char** argv) {
  CLI::App cli("Tells whether the greeting card would load its media, and why not. Without FILEs it checks "
               "the whole media folder the way the show starts.",
               "darorad-check");
  cli.set_help_flag("--help", "Print this help and exit");
  cli.allow_windows_style_options(false);  // "/photos" is a path on every system, never an option
  cli.footer(app::MediaSearchOrderHelp());
  std::string media, lines, fit;
  std::vector<std::string> files;
  cli.add_option("--media", media, "The media folder to check (default: the one the show would use)")->type_name("DIR");
  cli.add_option("--lines", lines, "Check these greeting lines instead of saludo.txt in the media folder")
      ->type_name("FILE");
  cli.add_option("--fit", fit, "How the photos are shown, as the show's --fit: stretch (default) or crop")
      ->check(
          [](const std::string& value) {
            return value == "stretch" || value == "crop" ? "" : "\"" + value + "\" is neither stretch nor crop";
          },
          "")
      ->type_name("stretch|crop");
  cli.add_option("FILE", files, "Pictures, music or greeting lines to check one by one")->type_name("");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "darorad-check: %s\nRun 'darorad-check --help' to see the options.\n", e.what());
    return 2;
  }
  const app::PhotoFit photoFit = fit == "crop" ? app::PhotoFit::Crop : app::PhotoFit::Stretch;
  // The show refuses these before anything starts; so does the check, with the same reason.
  std::string refusal = media.empty() ? "" : app::FolderOptionProblem("--media", media);
  if (refusal.empty() && !lines.empty())
    if (const std::string why = app::WhyNotARegularFile(lines); !why.empty()) refusal = "--lines: " + lines + ": " + why;
  if (!refusal.empty()) {
    std::fprintf(stderr, "darorad-check: %s\n", refusal.c_str());
    return 2;
  }
  if (files.empty()) {
    if (media.empty()) {
      const app::MediaFolder folder = app::FindMediaFolder();
      std::cout << app::DescribeMediaFolder(folder) << "\n";
      if (!folder.found) std::cout << app::NoMediaFolderNote(folder, platform::ExecutableDirectory()) << "\n";
      media = folder.path;
    }
    return CheckMediaTree(std::cout, media, lines, photoFit) ? 0 : 1;
  }
  return CheckNamedFiles(std::cout, files, photoFit) ? 0 : 1;
}

}  // namespace

// Memory running out anywhere ends the tool with a message, never an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("darorad-check: the memory ran out\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "darorad-check: %s\n", e.what());
  }
  return 1;
}
