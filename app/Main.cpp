// The program's entry: the command line, then the application object titled "Darorad", the main window
// Form1 and the loop; or, with --record, the show recorded to a video file without any window. With no
// arguments it plays ./media of the folder it is started in, full screen (without one, the user's card or
// the installed default: app/MediaLocation.h).
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/CardSetup.h"
#include "app/CommandLine.h"
#include "app/Form1.h"
#include "app/RecordShow.h"
#include "app/RecordingPlan.h"
#include "app/ShowClock.h"
#include "platform/Platform.h"

namespace {

// Writes the show to options.Record->File instead of showing it; returns the exit status.
int RecordShow(const app::Options& options, const app::CardSetup& card) {
  app::ShowInputs inputs = app::ShowInputsOf(options, card);
  const app::RecordingPlan plan = app::PlanRecording(*options.Record, inputs.GreetingLines);
  if (!plan.Refusal.empty()) {
    std::fprintf(stderr, "darorad: %s\n", plan.Refusal.c_str());
    return app::kUsageExitCode;
  }
  for (const std::string& note : plan.Notes) std::fprintf(stderr, "darorad: %s\n", note.c_str());
  return app::RunRecording(plan.Request, std::move(inputs));
}

int PlayShow(const app::Options& options, const app::CardSetup& card) {
  // The video start comes before any other thread: it may fork (D-Bus starting its session bus), and a
  // child forked while another thread holds a lock it needs waits for it for ever.
  std::string error;
  if (!platform::StartVideo(error)) {
    std::fprintf(stderr, "darorad: %s\n", error.c_str());
    return 1;
  }
  app::ShowInputs inputs = app::ShowInputsOf(options, card);
  // The textures decode while the window, its rendering context and the font are made.
  inputs.Decoding = app::StartTextureDecoding(inputs);
  {
    platform::Application application("Darorad");
    const platform::WindowPlacement placement = options.Windowed
        ? platform::WindowPlacement{0, 0, options.WindowWidth, options.WindowHeight}
        : platform::WindowPlacement{239, 141, 804, 556};
    // Titled from the start as the first frame titles it (no frame counted yet, the clock at 0), so the
    // window never shows another caption, however long start-up takes before the first frame.
    platform::SdlWindow window(app::FrameCaption(0, 0.0f), placement,
                               options.Windowed ? platform::WindowMode::Normal : platform::WindowMode::CoveringScreen);
    if (!window.Created()) {
      std::fprintf(stderr, "darorad: cannot create the main window: %s\n", platform::LastVideoError().c_str());
      platform::StopVideo();
      return 1;
    }
    app::TForm1 form(application, window, std::move(inputs));
    platform::SdlEventSource events(window);
    application.Run(events, [&] { form.ShowWindow(); });
  }
  platform::StopVideo();
  return 0;
}

int Run(int argc, char** argv) {
  platform::FitAllocatorToAddressLimit();
  // From the first step: a request during start-up ends the show with its teardown, or a recording
  // with its partial file removed.
  platform::HoldTerminationRequests();
  const app::ParsedCommandLine command = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.Do) {
    case app::ParsedCommandLine::Action::Help:
    case app::ParsedCommandLine::Action::Version:
      std::fputs(command.Text.c_str(), stdout);
      return 0;
    case app::ParsedCommandLine::Action::Refuse:
      std::fprintf(stderr, "%s\n", command.Text.c_str());
      return app::kUsageExitCode;
    case app::ParsedCommandLine::Action::Run:
      break;
  }
  // A recording ends only when it is finished, fails or is asked to: a reader of standard error that
  // went away or a file size limit is a failed write, not the end of the process.
  if (command.Values.Record) platform::ReportFailedWrites();
  app::CardSetup card;
  std::string error;
  if (!app::SetUpCard(command.Values, card, error)) {
    std::fprintf(stderr, "darorad: %s\n", error.c_str());  // about a file, not the options: no hint
    return app::kUsageExitCode;
  }
  if (!card.NoMediaNote.empty()) std::fprintf(stderr, "darorad: %s\n", card.NoMediaNote.c_str());
  for (const std::string& warning : card.Warnings) std::fprintf(stderr, "darorad: warning: %s\n", warning.c_str());
  if (command.Values.Record) return RecordShow(command.Values, card);
  return PlayShow(command.Values, card);
}

}  // namespace

// What no step turns into a message or a box of its own ends the program with a message, never an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("darorad: the memory ran out\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "darorad: %s\n", e.what());
  }
  return 1;
}
