// The program's entry: the application object titled "Darorad", the main window Form1, the loop; or,
// with --record, the show recorded to a video file without any window.
// The show is started from the folder that holds media/.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/Form1.h"
#include "app/RecordShow.h"
#include "platform/Platform.h"

namespace {

// --record FILE [--size WxH] [--fps N] [--length SECONDS]; true when asked for. Exits 2 on a bad value.
bool ParseRecording(int argc, char** argv, record::RecordRequest& request) {
  CLI::App cli("A music-driven greeting card", "darorad");
  std::string size;
  CLI::Option* file = cli.add_option("--record", request.Path, "Write the show to a video FILE (.mp4, .webm, .mkv)");
  cli.add_option("--size", size, "With --record: WIDTHxHEIGHT in pixels (default 1920x1080)");
  cli.add_option("--fps", request.Fps, "With --record: frames per second (default 60)");
  cli.add_option("--length", request.LengthSeconds, "With --record: seconds of show time (default 205)");
  try {
    cli.parse(argc, argv);
    if (!size.empty()) {
      const size_t x = size.find('x');
      size_t end = 0;
      if (x == std::string::npos) throw CLI::ValidationError("--size", "\"" + size + "\" is not WIDTHxHEIGHT");
      request.Width = std::stoi(size.substr(0, x), &end);
      if (end != x) throw CLI::ValidationError("--size", "\"" + size + "\" is not WIDTHxHEIGHT");
      request.Height = std::stoi(size.substr(x + 1), &end);
      if (end != size.size() - x - 1) throw CLI::ValidationError("--size", "\"" + size + "\" is not WIDTHxHEIGHT");
    }
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);  // prints the help or the reason
    std::exit(code == 0 ? 0 : 2);
  } catch (const std::exception&) {
    std::fprintf(stderr, "darorad: --size: \"%s\" is not WIDTHxHEIGHT\n", size.c_str());
    std::exit(2);
  }
  return file->count() > 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::HoldTerminationRequests();
  record::RecordRequest recording;
  if (ParseRecording(argc, argv, recording)) return app::RunRecording(recording, app::ShowInputs{});

  std::string error;
  if (!platform::StartVideo(error)) {
    std::fprintf(stderr, "darorad: %s\n", error.c_str());
    return 1;
  }
  {
    platform::Application application("Darorad");
    platform::SdlWindow window("Form1", {239, 141, 804, 556});
    if (!window.Created()) {
      std::fprintf(stderr, "darorad: cannot create the main window: %s\n", platform::LastVideoError().c_str());
      platform::StopVideo();
      return 1;
    }
    app::TForm1 form(application, window);
    platform::SdlEventSource events(window);
    application.Run(events, [&] { form.ShowWindow(); });
  }
  platform::StopVideo();
  return 0;
}
