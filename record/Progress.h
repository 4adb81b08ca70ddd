// The recording's progress on standard error: one line while it runs (rewritten in place on a terminal;
// elsewhere a new line every tenth of the way) and one line at the end.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace record {

// "recording: 1200/12300 frames (9%), 57.3 frames/s, 3:14 left"; the rate and the time left once a
// frame is done.
std::string ProgressLine(int64_t done, int64_t total, double elapsedSeconds);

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
  int lastTenth_ = -1;
  bool lineOpen_ = false;
};

}  // namespace record
