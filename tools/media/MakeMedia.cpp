// make-media [--force] DIR: writes the show's default media tree under DIR/media/ (textures, photos, the
// module, the greeting lines in saludo.txt). The output is the same, byte for byte, on every run.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>

#include "platform/Utf8Path.h"
#include "tools/media/MediaTree.h"

namespace {

int Run(int argc, char** argv) {
  CLI::App cli("Writes the default media of the greeting card under DIR/media/: textures, photos, the music "
               "and the greeting lines (saludo.txt), for the show to play or for you to replace.",
               "make-media");
  cli.set_help_flag("--help", "Print this help and exit");
  cli.allow_windows_style_options(false);  // "/photos" is a path on every system, never an option
  std::string dir;
  bool force = false;
  cli.add_option("DIR", dir, "The folder to write media/ into")->required()->type_name("");
  cli.add_flag("--force", force, "Write over the default files of an existing DIR/media/ (other files stay)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "make-media: %s\nRun 'make-media --help' to see the options.\n", e.what());
    return 2;
  }

  const std::filesystem::path media = platform::PathFromUtf8(dir) / "media";
  std::error_code error;
  if (!force && std::filesystem::symlink_status(media, error).type() != std::filesystem::file_type::not_found) {
    std::fprintf(stderr, "make-media: %s exists already; give --force to write the default files over it\n",
                 platform::Utf8FromPath(media).c_str());
    return 2;
  }
  try {
    media::WriteDefaultMediaTree(media);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-media: %s\n", e.what());
    return 1;
  }
  std::printf("default media written to %s\n", platform::Utf8FromPath(media).c_str());
  return 0;
}

}  // namespace

// Memory running out anywhere ends the tool with a message, never an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("make-media: the memory ran out\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-media: %s\n", e.what());
  }
  return 1;
}
