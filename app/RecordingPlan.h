// The recording the options ask for, worked out before any work starts: its length when none is given
// (until the card has ended, RecordingEnd.h), and with --max-size the rates that keep the file under it,
// on a smaller picture or frame rate when the size needs one and the user left them open.
#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GreetingLines.h"
#include "record/RecordRequest.h"

namespace app {

struct RecordingPlan {
  record::RecordRequest Request;  // when Refusal is empty
  std::vector<std::string> Notes;  // what was chosen for the user, one sentence each, for standard error
  std::string Refusal;             // why it cannot be recorded as asked, with the smallest sensible size
};

// `lines` are the greeting lines the show will scroll: their last non-empty one sets the default length.
RecordingPlan PlanRecording(const RecordOptions& options, const GreetingLineSet& lines);

// "2:36.2" for 156.2 seconds.
std::string LengthText(double seconds);

}  // namespace app
