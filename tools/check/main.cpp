// darorad-check [--media DIR] [--lines FILE] [FILE...]: tells whether the show would load its media, and
// why not. With files: one line per file, a music file told by its content, a picture by its name. Without:
// the whole media folder the show would use (named first when --media is not given) as start-up loads it
// (textures, photos, files the photo search passes over, the module, the greeting lines). Exits 0 when everything would load, 1 otherwise, 2 for a bad command line.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/MediaLocation.h"
#include "tools/check/MediaCheck.h"

int main(int argc, char** argv) {
  CLI::App cli("Tells whether the greeting card would load its media, and why not. Without FILEs it checks "
               "the whole media folder the way the show starts.",
               "darorad-check");
  cli.set_help_flag("--help", "Print this help and exit");
  cli.allow_windows_style_options(false);  // "/photos" is a path on every system, never an option
  cli.footer(app::kMediaSearchOrderHelp);
  std::string media, lines;
  std::vector<std::string> files;
  cli.add_option("--media", media, "The media folder to check (default: the one the show would use)")->type_name("DIR");
  cli.add_option("--lines", lines, "Check these greeting lines instead of saludo.txt in the media folder")
      ->type_name("FILE");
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
  if (files.empty()) {
    if (media.empty()) {
      const app::MediaFolder folder = app::FindMediaFolder();
      std::cout << app::DescribeMediaFolder(folder) << "\n";
      media = folder.path;
    }
    return CheckMediaTree(std::cout, media, lines) ? 0 : 1;
  }
  std::cout << BudgetLine();
  bool allOk = true;
  for (const std::string& file : files) allOk = CheckNamedFile(std::cout, file) && allOk;
  return allOk ? 0 : 1;
}
