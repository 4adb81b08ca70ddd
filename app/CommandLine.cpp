#include "app/CommandLine.h"

#include "app/MediaLocation.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>

#ifndef DARORAD_VERSION
#error "DARORAD_VERSION must be defined by the build"
#endif

namespace app {

namespace {

// A window or a video larger than this on either side is no card anyone can show.
constexpr int kMaxSide = 16384;

// Thrown by the value checks below; its text is the one-line reason shown to the user.
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A whole decimal number filling the text, from 1 to `max`.
std::optional<int> PositiveInt(const std::string& text, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < 1 || value > max) return std::nullopt;
  return value;
}

// "WxH" with both sides from 1 to kMaxSide pixels.
void ParseSize(const std::string& option, const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  const std::optional<int> w = x == std::string::npos ? std::nullopt : PositiveInt(text.substr(0, x), kMaxSide);
  const std::optional<int> h = x == std::string::npos ? std::nullopt : PositiveInt(text.substr(x + 1), kMaxSide);
  if (!w || !h)
    throw BadValue(option + ": \"" + text + "\" is not a size WIDTHxHEIGHT in pixels (each 1 to " +
                   std::to_string(kMaxSide) + "), such as 1280x720");
  width = *w;
  height = *h;
}

int ParseFps(const std::string& text) {
  const std::optional<int> fps = PositiveInt(text, 1000);
  if (!fps) throw BadValue("--fps: \"" + text + "\" is not a whole number of frames per second from 1 to 1000");
  return *fps;
}

double ParseLength(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  if (error != std::errc() || stop != end || !std::isfinite(seconds) || seconds <= 0)
    throw BadValue("--length: \"" + text + "\" is not a number of seconds above 0");
  return seconds;
}

}  // namespace

std::string RefusalText(const std::string& reason) {
  return "darorad: " + reason + "\nRun 'darorad --help' to see the options.";
}

const char* ProgramVersion() { return DARORAD_VERSION; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CLI::App cli("A music-driven greeting card: photos on metaballs and in a turning tunnel, greeting lines, "
               "a tracker module.\nStarted with no options it plays ./media full screen; Escape ends it.",
               "darorad");
  cli.set_help_flag("--help", "Print this help and exit");
  cli.allow_windows_style_options(false);  // "/photos" is a path on every system, never an option
  cli.footer(kMediaSearchOrderHelp);
  cli.get_formatter()->column_width(24);
  cli.set_version_flag("--version", ProgramVersion(), "Print the version and exit");

  ParsedCommandLine parsed;
  Options& options = parsed.Values;
  std::string window, fit, record, size, fps, length;
  cli.add_option("--media", options.MediaDir,
                 "Read the card's media from DIR (texturas/, fotos/, musica/ and saludo.txt inside it) "
                 "instead of ./media")
      ->type_name("DIR");
  cli.add_option("--lines", options.LinesFile,
                 "Greeting lines from FILE (UTF-8, one per line, at most 13) instead of saludo.txt in the "
                 "media folder or the built-in lines")
      ->type_name("FILE");
  CLI::Option* windowOption =
      cli.add_option("--window", window, "Play in a normal window (default 1280x720) instead of full screen; "
                                         "F11 toggles full screen")
          ->expected(0, 1)
          ->type_name("[WxH]");
  cli.add_option("--fit", fit,
                 "How photos meet the 4:3 shape they are shown in: stretch (default) or crop to the centre")
      ->check(
          [](const std::string& value) {
            return value == "stretch" || value == "crop" ? "" : "\"" + value + "\" is neither stretch nor crop";
          },
          "")
      ->type_name("stretch|crop");
  CLI::Option* recordOption =
      cli.add_option("--record", record, "Write the show to a video FILE (.mp4, .webm or .mkv) instead of "
                                         "showing it")
          ->type_name("FILE");
  const CLI::Option* recordSettings[] = {
      cli.add_option("--size", size, "With --record: video size in pixels (default 1920x1080)")->type_name("WxH"),
      cli.add_option("--fps", fps, "With --record: frames per second (default 60)")->type_name("N"),
      cli.add_option("--length", length, "With --record: show time recorded, seconds (default 205)")
          ->type_name("SECONDS"),
  };

  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    cli.parse(reversed);
    for (const auto& [given, name] : {std::pair{cli.count("--media") > 0 && options.MediaDir.empty(), "--media"},
                                      std::pair{cli.count("--lines") > 0 && options.LinesFile.empty(), "--lines"},
                                      std::pair{recordOption->count() > 0 && record.empty(), "--record"}})
      if (given) throw BadValue(std::string(name) + ": the name is empty");
    for (const CLI::Option* setting : recordSettings)
      if (setting->count() > 0 && recordOption->count() == 0)
        throw BadValue(setting->get_name() + " is a setting of the video: it needs --record FILE");
    if (windowOption->count() > 0) {
      options.Windowed = true;
      if (!window.empty()) ParseSize("--window", window, options.WindowWidth, options.WindowHeight);
    }
    if (fit == "crop") options.Fit = PhotoFit::Crop;
    if (recordOption->count() > 0) {
      RecordOptions recording;
      recording.File = record;
      if (recordSettings[0]->count() > 0) ParseSize("--size", size, recording.Width, recording.Height);
      if (recordSettings[1]->count() > 0) recording.Fps = ParseFps(fps);
      if (recordSettings[2]->count() > 0) recording.LengthSeconds = ParseLength(length);
      options.Record = recording;
    }
  } catch (const CLI::CallForHelp&) {
    parsed.Do = ParsedCommandLine::Action::Help;
    parsed.Text = cli.help();
  } catch (const CLI::CallForVersion& e) {
    parsed.Do = ParsedCommandLine::Action::Version;
    parsed.Text = std::string("darorad ") + e.what() + "\n";
  } catch (const CLI::ParseError& e) {
    parsed.Do = ParsedCommandLine::Action::Refuse;
    parsed.Text = RefusalText(e.what());
  } catch (const BadValue& e) {
    parsed.Do = ParsedCommandLine::Action::Refuse;
    parsed.Text = RefusalText(e.what());
  }
  if (parsed.Do != ParsedCommandLine::Action::Run) parsed.Values = {};
  return parsed;
}

}  // namespace app
