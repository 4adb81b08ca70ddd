#include "app/RecordingEnd.h"

#include <algorithm>
#include <optional>

#include "app/ShowMath.h"

namespace app {

uint32_t LastAdditionGoneMs(int fps, int height, const GreetingLineSet& lines) {
  int lastLine = -1;
  for (int i = 0; i < int(lines.size()); ++i)
    if (!lines[size_t(i)].empty()) lastLine = i;

  // The scroller and the flash card stepped frame by frame exactly as the show steps them.
  std::optional<uint32_t> linesGone, flashGone;
  if (lastLine < 0) linesGone = 0;
  float scrollOffset = 0, flashAlpha = 0;
  bool flashLit = false;
  for (int64_t frame = 0; !linesGone || !flashGone; ++frame) {
    // The frame's show time: floor(frame * 1000 / fps), as a recording draws it.
    const uint32_t ms = uint32_t(frame * 1000 / fps);
    const float elapsed = float(ms);
    if (!linesGone) {
      if (elapsed >= 200000) {
        linesGone = ms;
      } else if (elapsed > 103100) {
        scrollOffset = float(double(scrollOffset) + 0.8);
        if (ScrollerLinePlace(elapsed, scrollOffset, lastLine).Y > height) linesGone = ms;
      }
    }
    if (!flashGone) {
      if (elapsed >= 200000) {
        flashGone = ms;
      } else if (elapsed > 143850) {
        const float colour = FlashColourAndStep(flashAlpha);
        if (colour > 0) flashLit = true;
        else if (flashLit) flashGone = ms;
      }
    }
  }
  return std::max(*linesGone, *flashGone);
}

uint32_t DefaultRecordingMs(int fps, int height, const GreetingLineSet& lines) {
  return std::min(LastAdditionGoneMs(fps, height, lines) + kRecordingTailMs, kLongestDefaultRecordingMs);
}

}  // namespace app
