/*
 * Settles picture shape, length and data rates before recording starts. PlanRecording walks the
 * candidate shapes from best to smallest, works out the length for each, and takes the first whose
 * budget counts as watchable; without a size limit it takes the asked shape at once. The result is
 * either a filled Request with notes on what was chosen, or a Refusal built from the last
 * candidate.
 */
#include "app/RecordingPlan.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/RecordingEnd.h"
#include "record/SizeTarget.h"

namespace app {
namespace {

struct Shape {
  int Width, Height, Fps;
};

// What a size target steps down through when the user left picture size or frame rate open, best first:
// the frame rate halves before the picture shrinks.
constexpr Shape kFallbacks[] = {{1920, 1080, 60}, {1920, 1080, 30}, {1280, 720, 30}, {960, 540, 30}, {640, 360, 30}};

std::vector<Shape> CandidateShapes(const RecordOptions& options) {
  const Shape asked{options.Width, options.Height, options.Fps};
  // Without a size limit, or with both size and rate fixed by the user, there is nothing to step
  // down through.
  if (!options.MaxBytes || (options.SizeGiven && options.FpsGiven)) return {asked};
  if (options.SizeGiven) return {{asked.Width, asked.Height, 60}, {asked.Width, asked.Height, 30}};
  std::vector<Shape> shapes;
  for (const Shape& s : kFallbacks) {
    const Shape candidate{s.Width, s.Height, options.FpsGiven ? asked.Fps : s.Fps};
    // With a given rate of 30, the two 1920-wide entries become equal and the second is dropped,
    // leaving four shapes. Comparing width is enough, as each width in the table has one height.
    if (shapes.empty() || shapes.back().Width != candidate.Width || shapes.back().Fps != candidate.Fps)
      shapes.push_back(candidate);
  }
  return shapes;
}

// The default length depends on the shape, because the scroller and flash card move by a fixed
// step per frame and the lines must clear the picture's height. It therefore has to be worked out
// anew for each candidate.
double LengthFor(const RecordOptions& options, const Shape& shape, const GreetingLineSet& lines) {
  if (options.LengthSeconds) return *options.LengthSeconds;
  return DefaultRecordingMs(shape.Fps, shape.Height, lines) / 1000.0;
}

std::string ShapeText(const Shape& s) {
  return std::to_string(s.Width) + "x" + std::to_string(s.Height) + " at " + std::to_string(s.Fps) +
         " frames per second";
}

}  // namespace

std::string LengthText(double seconds) {
  // Rounding to tenths before splitting lets the carry reach the minutes: 59.96 becomes 600 tenths
  // and prints as 1:00.0, not 0:60.0.
  const long tenths = std::lrint(seconds * 10);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

RecordingPlan PlanRecording(const RecordOptions& options, const GreetingLineSet& lines) {
  RecordingPlan plan;
  const std::vector<Shape> shapes = CandidateShapes(options);
  const std::optional<record::Container> container = record::ContainerFor(options.File);
  std::optional<Shape> chosen;
  double seconds = 0;
  for (const Shape& shape : shapes) {
    seconds = LengthFor(options, shape, lines);
    if (!options.MaxBytes) {
      chosen = shape;
      break;
    }
    const std::optional<record::RateBudget> budget = record::BudgetFor(*options.MaxBytes, seconds, *container);
    if (budget && record::Watchable(*budget, shape.Width, shape.Height, shape.Fps, *container)) {
      chosen = shape;
      plan.Request.Rates = budget;
      break;
    }
  }
  // Reached only with a size limit, since otherwise the first shape is chosen. Here seconds still
  // holds the length for the last shape, the one the message describes.
  if (!chosen) {
    const Shape& last = shapes.back();
    const int64_t smallest = record::SmallestWatchableBytes(last.Width, last.Height, last.Fps, seconds, *container);
    plan.Refusal = "--max-size " + record::FileSizeText(*options.MaxBytes) + " is too small for " +
                   LengthText(seconds) + " of watchable video at " + ShapeText(last) + ": it needs at least " +
                   record::FileSizeText(smallest) +
                   (options.SizeGiven || options.FpsGiven ? " (or a smaller --size or --fps, or a shorter --length)"
                                                          : " (or a shorter --length)");
    return plan;
  }

  // The lambda finishes before the assignment, so the Rates stored by the loop are copied into the
  // new request before the old one is overwritten.
  plan.Request = [&] {
    record::RecordRequest request = RequestOf(options);
    request.Width = chosen->Width;
    request.Height = chosen->Height;
    request.Fps = chosen->Fps;
    request.LengthSeconds = seconds;
    request.Rates = plan.Request.Rates;
    return request;
  }();
  const Shape asked{options.Width, options.Height, options.Fps};
  // Without a size limit the chosen shape is the asked one, so MaxBytes is read here only when it
  // is set.
  if (chosen->Width != asked.Width || chosen->Height != asked.Height || chosen->Fps != asked.Fps)
    plan.Notes.push_back("to stay under " + record::FileSizeText(*options.MaxBytes) + " the video is " +
                         ShapeText(*chosen) + " (" + ShapeText(asked) + " would need more); --size and --fps " +
                         "choose others");
  if (!options.LengthSeconds)
    plan.Notes.push_back("recording " + LengthText(seconds) +
                         ": until a few seconds after the last greeting line and the flash card have gone "
                         "(--length gives another length)");
  return plan;
}

}  // namespace app
