#include "app/ShowClock.h"

#include <cstdio>

namespace app {

float ElapsedSince(uint32_t ticks, uint32_t startTicks) { return float(uint32_t(ticks - startTicks)); }

std::string FrameCaption(int32_t framesPerSecond, float elapsedMs) {
  // %.15g is the general format with at most 15 significant digits: a whole number prints as a plain
  // integer (every 32-bit float of a whole number below 2^50 has at most 15 digits).
  char text[96];
  std::snprintf(text, sizeof text, "Pub Zafiro, Trevelia ||| FPS=%d ||| Tiempo=%.15g", framesPerSecond,
                double(elapsedMs));
  return text;
}

}  // namespace app
