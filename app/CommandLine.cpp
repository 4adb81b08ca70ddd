/*
 * Parses the arguments with CLI11 into plain values, or into the text of a help, version or
 * refusal answer. CLI11 splits them into strings; the local helpers then check sizes, rates and
 * lengths and throw BadValue, which ends in the same kind of refusal as a CLI11 error. A recording
 * is also turned into a RecordRequest by RequestOf and put to the recorder's own check before it
 * is accepted.
 */
#include "app/CommandLine.h"

#include "app/MediaLocation.h"
#include "app/RecordingEnd.h"
#include "record/RecordRequest.h"
#include "record/SizeTarget.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#ifndef DARORAD_VERSION
#error "DARORAD_VERSION must be defined by the build"
#endif

namespace app {

namespace {

// A window larger than this on either side is no card anyone can show. (A video's limits are the
// recorder's, record/RecordRequest.h.)
constexpr int kMaxWindowSide = 16384;

// Thrown by the value checks below; its text is the one-line reason shown to the user.
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The accepted ranges, as the help and the refusals state them.
std::string Range(int min, int max) { return std::to_string(min) + " to " + std::to_string(max); }
const std::string kVideoSideRange = Range(record::kMinSide, record::kMaxSide);
const std::string kFpsRange = Range(1, record::kMaxFps);
// The text drops any fraction of the limit, while ParseLength compares with the constant itself.
const std::string kLengthRange = "above 0, at most " + std::to_string(int(record::kMaxLengthSeconds));

// A whole decimal number filling the text, from `min` to `max`.
std::optional<int> WholeNumber(const std::string& text, int min, int max) {
  // from_chars takes no leading space or plus sign and reports overflow as an error. Text left
  // over is refused too: for "60fps" it reads 60 and halts at the f, so stop is not end. "-5" does
  // parse, and it is the range check that turns it away.
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

// "WxH" with both sides from `min` to `max` pixels.
void ParseSize(const std::string& option, const std::string& text, int min, int max, int& width, int& height) {
  // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2", which
  // WholeNumber refuses. Without an x both sides are none. width and height are written only when
  // both sides are good.
  const size_t x = text.find('x');
  const std::optional<int> w = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(0, x), min, max);
  const std::optional<int> h = x == std::string::npos ? std::nullopt : WholeNumber(text.substr(x + 1), min, max);
  if (!w || !h)
    throw BadValue(option + ": \"" + text + "\" is not a size WIDTHxHEIGHT in pixels (each " + Range(min, max) +
                   "), such as 1280x720");
  width = *w;
  height = *h;
}

int ParseFps(const std::string& text) {
  const std::optional<int> fps = WholeNumber(text, 1, record::kMaxFps);
  if (!fps) throw BadValue("--fps: \"" + text + "\" is not a whole number of frames per second from " + kFpsRange);
  return *fps;
}

double ParseLength(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  // from_chars also reads "inf" and "nan". A nan would pass both comparisons, since each is false
  // for it, so isfinite has to be asked as well.
  if (error != std::errc() || stop != end || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > record::kMaxLengthSeconds)
    throw BadValue("--length: \"" + text + "\" is not a number of seconds " + kLengthRange);
  return seconds;
}

// What --window holds when given without a value: no argument can hold a NUL character, so this is never
// a value the user gave (an empty one included).
const std::string kNoValue(1, '\0');

// CLI11's wording for arguments it did not expect, with them in the order given.
std::string NotExpected(const std::vector<std::string>& extras) {
  std::string text = extras.size() == 1 ? "The following argument was not expected:"
                                        : "The following arguments were not expected:";
  for (const std::string& extra : extras) text += " " + extra;
  return text;
}

}  // namespace

record::RecordRequest RequestOf(const RecordOptions& options) {
  record::RecordRequest request;
  request.Path = options.File;
  request.Width = options.Width;
  request.Height = options.Height;
  request.Fps = options.Fps;
  // A length is needed even when none was given, because ParseCommandLine puts this request to
  // RefusalOf. The constant is in milliseconds; dividing by 1000.0 keeps part seconds.
  request.LengthSeconds = options.LengthSeconds.value_or(kLongestDefaultRecordingMs / 1000.0);
  request.Fade = options.Fade;
  return request;
}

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
  cli.footer(MediaSearchOrderHelp());
  cli.get_formatter()->column_width(24);
  cli.allow_extras();  // refused below, listed in the order given
  cli.set_version_flag("--version", ProgramVersion(), "Print the version and exit");

  ParsedCommandLine parsed;
  Options& options = parsed.Values;
  // Bound as plain text so that the checks after the parse can word their own refusals. Whether an
  // option was given is asked of count(), not of the string.
  std::string window, fit, record, size, fps, length, maxSize;
  cli.add_option("--media", options.MediaDir,
                 "Read the card's media from DIR (texturas/, fotos/, musica/ and saludo.txt inside it) "
                 "instead of ./media")
      ->type_name("DIR");
  cli.add_option("--lines", options.LinesFile,
                 "Greeting lines from FILE (UTF-8, one per line, at most 13) instead of saludo.txt in the "
                 "media folder or the built-in lines")
      ->type_name("FILE");
  CLI::Option* windowOption =
      cli.add_option("--window", window,
                     "Play in a normal window (default 1280x720, each side " + Range(1, kMaxWindowSide) +
                         ") instead of full screen; F11 toggles full screen")
          ->expected(0, 1)
          ->default_str(kNoValue)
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
  // The settings are read back by position further down: 0 size, 1 fps, 2 length, 3 max-size, 4
  // no-fade. A new one put anywhere but at the end shifts those indexes; the loop that demands
  // --record takes it in by itself.
  const CLI::Option* recordSettings[] = {
      cli.add_option("--size", size, "With --record: video size in pixels, each side " + kVideoSideRange +
                                         " (default 1920x1080)")
          ->type_name("WxH"),
      cli.add_option("--fps", fps, "With --record: frames per second, " + kFpsRange + " (default 60)")
          ->type_name("N"),
      cli.add_option("--length", length,
                     "With --record: show time recorded, seconds, " + kLengthRange +
                         " (default: until a few seconds after the last greeting line and the flash card have "
                         "gone, never past 205)")
          ->type_name("SECONDS"),
      cli.add_option("--max-size", maxSize,
                     "With --record (.mp4 or .webm): keep the whole file under SIZE, e.g. 25M, 100M, 1.5G "
                     "(K, M, G: thousands, millions, billions of bytes); without --size and --fps a smaller "
                     "picture or frame rate is chosen when the size needs it")
          ->type_name("SIZE"),
      cli.add_flag("--no-fade")->description("With --record: no fade of sound and picture at the end"),
  };

  // CallForHelp and CallForVersion derive from ParseError, so their handlers must stand before its
  // own, or --help would come out as a refusal. BadValue is no CLI11 type and needs a handler to
  // itself.
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    cli.parse(reversed);
    if (const std::vector<std::string> extras = cli.remaining(); !extras.empty()) throw BadValue(NotExpected(extras));
    // An empty name has to be refused here, since an empty MediaDir or LinesFile later means "not
    // given" and would quietly bring in the default. An option left out has a count() of 0 and
    // passes.
    for (const auto& [given, name] : {std::pair{cli.count("--media") > 0 && options.MediaDir.empty(), "--media"},
                                      std::pair{cli.count("--lines") > 0 && options.LinesFile.empty(), "--lines"},
                                      std::pair{recordOption->count() > 0 && record.empty(), "--record"}})
      if (given) throw BadValue(std::string(name) + ": the name is empty");
    // With several settings and no --record, the first in the array's order is named, whatever the
    // order typed: "--fps 30 --size 640x480" complains of --size.
    for (const CLI::Option* setting : recordSettings)
      if (setting->count() > 0 && recordOption->count() == 0)
        throw BadValue(setting->get_name() + " is a setting of the video: it needs --record FILE");
    if (windowOption->count() > 0 && recordOption->count() > 0)
      throw BadValue("--window is for the show on a screen: a recording (--record FILE) has no window");
    if (windowOption->count() > 0) {
      options.Windowed = true;
      // "--window" alone is the default size; a value given, even an empty one ("--window=" too), must be a
      // size.
      const bool emptyGiven = std::find(args.begin(), args.end(), "--window=") != args.end();
      // With the marker still in window, the 1280 by 720 of Options stands. "--window=800x600"
      // goes to ParseSize as it is; "--window=" goes there as empty text, which has no x and is
      // refused.
      if (window != kNoValue || emptyGiven)
        ParseSize("--window", emptyGiven ? "" : window, 1, kMaxWindowSide, options.WindowWidth, options.WindowHeight);
    }
    // fit is stretch, crop or, when not given, empty; all but crop keep the default Stretch.
    if (fit == "crop") options.Fit = PhotoFit::Crop;
    if (recordOption->count() > 0) {
      // Filled in a local and stored in options.Record only after the last check. Settings not
      // given keep the defaults of RecordOptions.
      RecordOptions recording;
      recording.File = record;
      if (recordSettings[0]->count() > 0)
        ParseSize("--size", size, record::kMinSide, record::kMaxSide, recording.Width, recording.Height);
      if (recordSettings[1]->count() > 0) recording.Fps = ParseFps(fps);
      if (recordSettings[2]->count() > 0) recording.LengthSeconds = ParseLength(length);
      recording.SizeGiven = recordSettings[0]->count() > 0;
      recording.FpsGiven = recordSettings[1]->count() > 0;
      if (recordSettings[3]->count() > 0) {
        // An empty result marks text that is no size and is refused at once, so MaxBytes is none
        // in an accepted recording only when --max-size was not given.
        recording.MaxBytes = record::ParseFileSize(maxSize);
        if (!recording.MaxBytes)
          throw BadValue("--max-size: \"" + maxSize + "\" is not a size such as 25M, 100M or 1.5G");
        // Asked only when there is a size target; a .mkv without one goes straight on to
        // RefusalOf.
        if (record::ContainerFor(record) == record::Container::Mkv)
          throw BadValue("--max-size: a .mkv is lossless, its size cannot be chosen; record a .mp4 or .webm");
      }
      recording.Fade = recordSettings[4]->count() == 0;
      // What the recorder would refuse (the file's ending, an odd size for H.264...) is refused here, with
      // the other bad values.
      if (const std::string refusal = record::RefusalOf(RequestOf(recording)); !refusal.empty())
        throw BadValue(refusal);
      options.Record = recording;
    }
  } catch (const CLI::CallForHelp&) {
    windowOption->default_str("");  // the marker is no default to show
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
  // A refusal can come after some values were already written, such as MediaDir before a bad
  // --fps. They are dropped, so the caller gets plain defaults with every result but Run.
  if (parsed.Do != ParsedCommandLine::Action::Run) parsed.Values = {};
  return parsed;
}

}  // namespace app
