/*
 * Judges a recording request and converts frame numbers to show time and sound samples. RefusalOf
 * returns the message of the first check that fails, and the order matters: FrameCount runs only
 * once rate and length are in range, and the even-side rule only once ContainerFor has found a
 * container. Nothing is kept between calls.
 */
#include "record/RecordRequest.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

namespace record {
namespace {

// Only `text` is folded, and only A to Z, so `ending` must be given in lower case.
bool EndsWithNoCase(const std::string& text, const char* ending) {
  const std::string tail(ending);
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// A number of seconds as a person writes it: 2.5, 0, -1, 1e+06.
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

std::optional<Container> ContainerFor(const std::string& path) {
  if (EndsWithNoCase(path, ".mp4")) return Container::Mp4;
  if (EndsWithNoCase(path, ".webm")) return Container::WebM;
  if (EndsWithNoCase(path, ".mkv")) return Container::Mkv;
  return std::nullopt;
}

const char* AcceptedEndings() {
  return "accepted endings: .mp4 (H.264 and AAC, plays nearly everywhere), .webm (VP9 and Opus, for web pages), "
         ".mkv (lossless FFV1 and FLAC, a master for editing)";
}

std::string RefusalOf(const RecordRequest& request) {
  if (request.Width < kMinSide || request.Height < kMinSide || request.Width > kMaxSide || request.Height > kMaxSide)
    return "cannot record at " + std::to_string(request.Width) + "x" + std::to_string(request.Height) +
           ": each side must be " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) + " pixels";
  if (request.Fps < 1 || request.Fps > kMaxFps)
    return "cannot record at " + std::to_string(request.Fps) + " frames per second: 1 to " +
           std::to_string(kMaxFps) + " are accepted";
  // Written as a negation so that NaN, which fails every such comparison, is refused here too.
  if (!(request.LengthSeconds > 0) || request.LengthSeconds > kMaxLengthSeconds)
    return "cannot record a length of " + Seconds(request.LengthSeconds) +
           " seconds: more than 0 and at most " + std::to_string(int(kMaxLengthSeconds)) + " are accepted";
  if (FrameCount(request) < 1)
    return "cannot record " + Seconds(request.LengthSeconds) + " seconds at " +
           std::to_string(request.Fps) + " frames per second: that is less than one frame";
  const std::optional<Container> container = ContainerFor(request.Path);
  if (!container) return "cannot record to \"" + request.Path + "\": " + AcceptedEndings();
  // Clearing the lowest bit rounds an odd side down, so 1921x1081 suggests 1920x1080; kMinSide
  // keeps that from reaching 0.
  if (*container == Container::Mp4 && (request.Width % 2 != 0 || request.Height % 2 != 0))
    return "cannot record .mp4 at " + std::to_string(request.Width) + "x" + std::to_string(request.Height) +
           ": H.264 needs an even width and height (for example " + std::to_string(request.Width & ~1) + "x" +
           std::to_string(request.Height & ~1) + "); .webm and .mkv take odd sides too";
  return "";
}

int64_t FrameCount(const RecordRequest& request) {
  // Halves go to the even neighbour in the default rounding mode: 0.5 gives 0, which RefusalOf
  // turns down, and 1.5 gives 2.
  return int64_t(std::nearbyint(request.LengthSeconds * request.Fps));
}

// Multiplying first keeps rounding from adding up: at 60 fps frame 2 starts at 2000 / 60 = 33, not
// 2 * 16 = 32.
uint32_t FrameShowMs(int64_t frame, int fps) { return uint32_t(frame * 1000 / fps); }

int64_t SamplesBeforeFrame(int64_t frame, int fps, int rate) { return frame * rate / fps; }

}  // namespace record
