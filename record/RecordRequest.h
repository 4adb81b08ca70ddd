// What a recording is asked to be, the checks a request passes before any work starts, and the frame
// arithmetic: which show time and which stretch of sound belong to frame k.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace record {

// The file types a recording can be, chosen by the file name's ending.
enum class Container {
  Mp4,   // ".mp4": H.264 + AAC, the index first; plays nearly everywhere
  WebM,  // ".webm": VP9 + Opus, for web pages
  Mkv,   // ".mkv": FFV1 + FLAC, lossless, a master for editing
};

// Bit rates for a file that must stay under a size (SizeTarget.h); without them each encoder keeps its
// constant quality.
struct RateBudget {
  int64_t VideoBitRate = 0;     // bits per second at most, over any stretch of VideoBufferBits
  int64_t VideoBufferBits = 0;  // the rate control's buffer: one second at VideoBitRate
  int64_t AudioBitRate = 0;     // bits per second
};

struct RecordRequest {
  std::string Path;             // the file to write; its ending picks the container
  int Width = 1920;             // pixels
  int Height = 1080;
  int Fps = 60;                 // frames per second of show time
  double LengthSeconds = 205;   // seconds of show time from 0
  std::optional<RateBudget> Rates;  // set: the file must fit a size
  bool Fade = true;             // the ending fades out (Fade.h); false: it stops at the last frame as drawn
};

constexpr int kAudioRate = 48000;  // samples per second of the recorded sound, stereo
// The limits of a request, stated once: the command line's help and refusals use them too.
constexpr int kMinSide = 2;        // pixels, either side
constexpr int kMaxSide = 8192;
constexpr int kMaxFps = 240;
constexpr double kMaxLengthSeconds = 24 * 3600;

// The container for the path's ending, compared without regard to case; nullopt for any other ending.
std::optional<Container> ContainerFor(const std::string& path);

// The endings accepted and what each is for, one sentence for messages.
const char* AcceptedEndings();

// Empty when the request can be recorded; otherwise why not, saying what is accepted. Checks the ending,
// the size (each side kMinSide to kMaxSide; even sides for H.264), the frame rate (1 to kMaxFps) and the length
// (more than 0, at most kMaxLengthSeconds, at least one frame).
std::string RefusalOf(const RecordRequest& request);

// Frames in the recording: the length times the frame rate, to the nearest whole frame (at least 1 for a
// request RefusalOf accepts).
int64_t FrameCount(const RecordRequest& request);

// Show time of frame k in whole milliseconds, as the show's clock reads it when the frame starts on a
// display at `fps`: floor(k * 1000 / fps), worked out in integers.
uint32_t FrameShowMs(int64_t frame, int fps);

// Sound samples (per channel) from show time 0 to the start of frame k: floor(k * rate / fps). The frame's
// music level is measured on the samples that end there.
int64_t SamplesBeforeFrame(int64_t frame, int fps, int rate = kAudioRate);

}  // namespace record
