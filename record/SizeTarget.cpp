#include "record/SizeTarget.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace record {
namespace {

// What the container adds to the encoded streams: its index and packet headers, about 1 % here, with
// room to spare, and a fixed part for the header.
constexpr double kContainerShare = 0.03;
constexpr int64_t kContainerFixedBytes = 64 * 1000;

// The sound's usual rate and the lower ones it steps down to, best first.
constexpr int64_t kAacRates[] = {192000, 128000, 96000, 64000};
constexpr int64_t kOpusRates[] = {160000, 96000, 64000, 48000};
constexpr double kMostAudioShare = 0.1;

}  // namespace

std::optional<int64_t> ParseFileSize(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && (std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.'))
    ++digits;
  if (digits == 0 || digits > 12) return std::nullopt;
  const std::string number(text.substr(0, digits));
  if (number.find('.') != number.rfind('.') || number.front() == '.' || number.back() == '.') return std::nullopt;
  const double value = std::stod(number);
  std::string_view unit = text.substr(digits);
  if (!unit.empty() && (unit.back() == 'B' || unit.back() == 'b')) unit.remove_suffix(1);
  double scale = 0;
  if (unit.empty()) scale = 1;
  else if (unit == "K" || unit == "k") scale = 1e3;
  else if (unit == "M" || unit == "m") scale = 1e6;
  else if (unit == "G" || unit == "g") scale = 1e9;
  else return std::nullopt;
  const double bytes = std::floor(value * scale);
  if (bytes < 1 || bytes > 1000e9) return std::nullopt;
  return int64_t(bytes);
}

std::string FileSizeText(int64_t bytes) {
  char text[32];
  if (bytes >= 1000000000) std::snprintf(text, sizeof text, "%g GB", double(bytes) / 1e9);
  else if (bytes >= 1000000) std::snprintf(text, sizeof text, "%g MB", double(bytes) / 1e6);
  else if (bytes >= 1000) std::snprintf(text, sizeof text, "%g kB", double(bytes) / 1e3);
  else std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  return text;
}

std::optional<RateBudget> BudgetFor(int64_t maxBytes, double seconds, Container container) {
  if (container == Container::Mkv || seconds <= 0) return std::nullopt;
  const double streamBytes = double(maxBytes) * (1 - kContainerShare) - double(kContainerFixedBytes);
  if (streamBytes <= 0) return std::nullopt;
  const double allBits = streamBytes * 8;
  RateBudget budget;
  for (const int64_t rate : container == Container::Mp4 ? kAacRates : kOpusRates) {
    budget.AudioBitRate = rate;
    if (double(rate) * seconds <= kMostAudioShare * allBits) break;
  }
  const double videoBits = allBits - double(budget.AudioBitRate) * seconds;
  // The picture's total is at most its rate times the length plus one buffer.
  budget.VideoBitRate = int64_t(std::floor(videoBits / (seconds + 1)));
  budget.VideoBufferBits = budget.VideoBitRate;
  if (budget.VideoBitRate <= 0) return std::nullopt;
  return budget;
}

double WatchableBitsPerPixel(Container container) { return container == Container::WebM ? 0.02 : 0.03; }

bool Watchable(const RateBudget& budget, int width, int height, int fps, Container container) {
  return double(budget.VideoBitRate) >= WatchableBitsPerPixel(container) * width * height * fps;
}

int64_t SmallestWatchableBytes(int width, int height, int fps, double seconds, Container container) {
  if (container == Container::Mkv || seconds <= 0) return 0;
  // Doubling up to a size that does, then halving down to the step of a tenth of a megabyte.
  auto fits = [&](int64_t bytes) {
    const std::optional<RateBudget> budget = BudgetFor(bytes, seconds, container);
    return budget && Watchable(*budget, width, height, fps, container);
  };
  constexpr int64_t kStep = 100000;
  int64_t high = kStep;
  while (!fits(high)) high *= 2;
  int64_t low = high / 2;  // does not fit, or is below the step
  while (high - low > kStep) {
    const int64_t middle = (low + high) / 2;
    (fits(middle) ? high : low) = middle;
  }
  return (high + kStep - 1) / kStep * kStep;
}

}  // namespace record
