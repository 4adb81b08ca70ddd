// The program's command line: every option, parsed into plain values before anything else starts.
// Started with no arguments the result is the designed show: ./media, full screen, the designed lines.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/RecordRequest.h"

namespace app {

// How a photo's shape meets the 4:3 the strips and metaballs were drawn for.
enum class PhotoFit {
  Stretch,  // the whole photo, stretched to the shape (the designed drawing)
  Crop,     // the largest centred 4:3 part of the photo
};

struct RecordOptions {
  std::string File;            // the video to write; its ending picks the container
  int Width = 1920;            // pixels
  int Height = 1080;           // pixels
  int Fps = 60;                // frames per second of show time
  std::optional<double> LengthSeconds;  // show time recorded, seconds, > 0; none: until the card has ended
  bool SizeGiven = false;      // --size was given (else a size target may choose a smaller one)
  bool FpsGiven = false;       // --fps was given
  std::optional<int64_t> MaxBytes;  // --max-size: the whole file stays under this many bytes
  bool Fade = true;            // false with --no-fade
};

struct Options {
  std::string MediaDir;   // empty: the designed relative "media" folder
  std::string LinesFile;  // empty: saludo.txt in the media folder when there is one, else the designed lines
  bool Windowed = false;  // a normal, decorated, resizable window instead of the full screen
  int WindowWidth = 1280, WindowHeight = 720;  // pixels; used when Windowed
  PhotoFit Fit = PhotoFit::Stretch;
  std::optional<RecordOptions> Record;  // set by --record
};

struct ParsedCommandLine {
  enum class Action {
    Run,      // start with Options
    Help,     // print Text on standard output, exit 0
    Version,  // print Text on standard output, exit 0
    Refuse,   // print Text (the reason and a hint, one line each) on standard error, exit 2
  };
  Action Do = Action::Run;
  Options Values;
  std::string Text;
};

// The exit status for a refused command line (bad user input).
constexpr int kUsageExitCode = 2;

// Parses the arguments after the program's name. Pure: reads no file and opens nothing, so a path
// that does not exist is found by whoever opens it.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The recorder's request for the recording options as given: without a length, the longest the card
// lasts (the recording's plan, RecordingPlan.h, works out the real one), without rates.
record::RecordRequest RequestOf(const RecordOptions& options);

// The text shown for a refused command line: "darorad: " + the reason, then a line pointing at --help.
std::string RefusalText(const std::string& reason);

// The project's version, "x.y.z", as the build names it.
const char* ProgramVersion();

}  // namespace app
