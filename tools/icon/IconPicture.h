// The program's icon: a die showing three pips, lit by the show's flare at its upper right corner,
// on a transparent ground.
#pragma once
#include <cstdint>
#include <vector>

namespace icon {

// size x size pixels of R, G, B, A bytes (straight, not premultiplied alpha), the TOP row first.
struct RgbaPicture {
  int size = 0;
  std::vector<uint8_t> pixels;
};

// Draws the icon at size pixels (at least 16), from the default media's die face and flare painted at
// four times the size and averaged down, so that small sizes keep smooth edges.
RgbaPicture DrawIcon(int size);

}  // namespace icon
