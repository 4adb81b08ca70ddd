// The show recorded to a video file: no window and no display, the show drawn off-screen frame by frame
// at the recording's frame times, with the module's own sound rendered offline.
#pragma once
#include <cstdint>
#include <vector>

#include "app/ShowStartup.h"
#include "app/ShowState.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "record/RecordRequest.h"

namespace app {

// The show driven by a recording: start-up in the current (off-screen) context, then each frame drawn at
// the show time and music level it is given, with every per-frame step once and in the live order.
class RecordedShow {
 public:
  // Base GL state and the view for width x height, InitScene with that rectangle as the desktop, and the
  // view fitted again as the window's showing fits it. What start-up would show in boxes is collected in
  // Boxes instead.
  RecordedShow(const ShowInputs& inputs, int width, int height);
  // Frees the show; its textures and lists go with the context.
  ~RecordedShow();
  RecordedShow(const RecordedShow&) = delete;
  RecordedShow& operator=(const RecordedShow&) = delete;

  // One frame, as a pass of the live loop runs it: the resume step first when this is the first frame at
  // or after kResumeDelayMs (the window's first activation arms Timer2 as start-up ends); then clear, the
  // frame at `showMs` with the MusicLevel of `packedLevel` (the live meter's packed level), flush.
  // Frames come in order of their show times.
  void DrawFrame(uint32_t showMs, uint32_t packedLevel);

  std::vector<platform::MessageBoxRequest> Boxes;

 private:
  platform::MessageBoxHandler previousBoxes_;
  ShowState show_;
  platform::Rect desktop_;
  bool resumed_ = false;
};

// darorad --record: refuses a request RefusalOf refuses (exit 2, the reason on standard error); starts
// the show off-screen from `inputs` (the desktop is the recording's size) and loads the module; if
// start-up would have shown any box, each goes to standard error with its caption and nothing is
// recorded (exit 1). Then records with progress on standard error: 0 when the file is complete, 1 when it
// could not be written or memory ran out (a message on standard error, never an abort), 128 + the
// signal's number when a termination request stopped it. Nothing is left behind unless the file is
// complete. Termination requests must be held (HoldTerminationRequests), and failed writes reported
// rather than signalled (ReportFailedWrites).
int RunRecording(const record::RecordRequest& request, ShowInputs inputs);

}  // namespace app
