/*
 * Turns frame counts into the progress and summary lines of a recording. ProgressReport::Update
 * notes each count with its time, takes the recent rate from that history and prints a line:
 * rewritten in place on a terminal, once per tenth of the work elsewhere. End closes the line a
 * terminal was left on.
 */
#include "record/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace record {
namespace {

// Minutes and seconds, "3:14"; hours too from an hour on, "1:02:03".
std::string Clock(double seconds) {
  // Rounding comes before the split into units, so 59.6 seconds reads 1:00 and not 0:60.
  const long whole = long(std::lround(std::max(0.0, seconds)));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

std::optional<double> RecentRate(const std::deque<FramesAt>& history) {
  if (history.size() < 2) return std::nullopt;
  const FramesAt& newest = history.back();
  // Moves to the latest entry that is at least the window older than the newest, but never to the
  // newest itself, so two different entries are always compared.
  size_t from = 0;
  while (from + 1 < history.size() - 1 && history[from + 1].Seconds <= newest.Seconds - kRateWindowSeconds) ++from;
  const double span = newest.Seconds - history[from].Seconds;
  const int64_t frames = newest.Frames - history[from].Frames;
  // Too short a span or no new frames gives no rate, which also keeps ProgressLine from dividing
  // by zero.
  if (span < kMinRateSpanSeconds || frames <= 0) return std::nullopt;
  return double(frames) / span;
}

std::string ProgressLine(int64_t done, int64_t total, std::optional<double> framesPerSecond) {
  char text[160];
  // The division rounds down, so 999 of 1000 frames still shows 99%.
  const int percent = total > 0 ? int(done * 100 / total) : 100;
  int length = std::snprintf(text, sizeof text, "recording: %lld/%lld frames (%d%%)", static_cast<long long>(done),
                             static_cast<long long>(total), percent);
  if (framesPerSecond && *framesPerSecond > 0) {
    std::snprintf(text + length, sizeof text - size_t(length), ", %.1f frames/s, %s left", *framesPerSecond,
                  Clock(double(total - done) / *framesPerSecond).c_str());
  }
  return text;
}

std::string SummaryLine(const std::string& path, int64_t frames, int fps, uint64_t bytes) {
  // 5000 frames at 60 frames/s are 83333 ms, shown as 1:23.333; fps must not be 0.
  const int64_t ms = frames * 1000 / fps;
  char text[96];
  std::snprintf(text, sizeof text, ": %lld:%02lld.%03lld (%lld frames at %d frames/s), %.1f MB",
                static_cast<long long>(ms / 60000), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000), static_cast<long long>(frames), fps, double(bytes) / 1e6);
  // The path is joined outside the fixed buffer, so a long one is not cut.
  return "recorded " + path + text;
}

ProgressReport::ProgressReport(std::FILE* out, int64_t total)
    : out_(out), terminal_(out && isatty(fileno(out))), total_(total), start_(std::chrono::steady_clock::now()) {}

void ProgressReport::Update(int64_t done) {
  if (!out_) return;
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  if (done > 0) {
    history_.push_back({done, seconds});
    while (history_.size() > 2 && history_[1].Seconds <= seconds - kRateWindowSeconds) history_.pop_front();
  }
  const std::optional<double> rate = RecentRate(history_);
  if (terminal_) {
    // The last update passes even within 200 ms of the previous print, so the finished count is
    // shown.
    if (done < total_ && now - lastPrint_ < std::chrono::milliseconds(200)) return;
    lastPrint_ = now;
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text left behind.
    std::fprintf(out_, "\r%s\x1b[K", ProgressLine(done, total_, rate).c_str());
    lineOpen_ = true;
  } else {
    const int tenth = total_ > 0 ? int(done * 10 / total_) : 10;
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    std::fprintf(out_, "%s\n", ProgressLine(done, total_, rate).c_str());
  }
  std::fflush(out_);
}

void ProgressReport::End() {
  if (out_ && lineOpen_) std::fputc('\n', out_);
  // Cleared so that a second End adds no further newline.
  lineOpen_ = false;
}

}  // namespace record
