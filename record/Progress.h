// The recording's progress on standard error: one line while it runs (rewritten in place on a terminal;
// elsewhere a new line every tenth of the way) and one line at the end.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>

namespace record {

// Frames done by a moment of the recording.
struct FramesAt {
  int64_t Frames;
  double Seconds;  // on a steady clock, from any fixed start
};

// The rate is measured over the last kRateWindowSeconds of drawing, and only once it spans at least
// kMinRateSpanSeconds: start-up and the first frame's extra work (shaders, caches) never count, and
// a change of pace shows within seconds.
constexpr double kRateWindowSeconds = 10;
constexpr double kMinRateSpanSeconds = 1;

// Frames per second from `history` (oldest first, frames and times rising): over the stretch from the
// last sample at least kRateWindowSeconds before the newest (or the oldest, when none is that old) to the
// newest; nullopt while that stretch is shorter than kMinRateSpanSeconds or has no frame done.
std::optional<double> RecentRate(const std::deque<FramesAt>& history);

// "recording: 1200/12300 frames (9%), 57.3 frames/s, 3:14 left"; the rate and the time left only with
// a rate.
std::string ProgressLine(int64_t done, int64_t total, std::optional<double> framesPerSecond);

// "recorded card.mp4: 3:25.000 (12300 frames at 60 frames/s), 123.4 MB"
std::string SummaryLine(const std::string& path, int64_t frames, int fps, uint64_t bytes);

class ProgressReport {
 public:
  // Reports to `out` (nothing when null); rewrites in place when `out` is a terminal.
  ProgressReport(std::FILE* out, int64_t total);
  // Frames done so far; prints when the line is due (at most five times a second on a terminal).
  void Update(int64_t done);
  // Ends the running line (so what follows starts on a line of its own).
  void End();

 private:
  std::FILE* out_;
  bool terminal_;
  int64_t total_;
  std::chrono::steady_clock::time_point start_, lastPrint_;
  std::deque<FramesAt> history_;  // from the first frame done: the rate's window and one sample before
  int lastTenth_ = -1;
  bool lineOpen_ = false;
};

}  // namespace record
