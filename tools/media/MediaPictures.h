// The procedural textures of the default media, each painted into a fresh picture (top row first).
#pragma once
#include "tools/media/RgbImage.h"

namespace media {

// The tunnel's wall, size x size and seamless in both directions: four bright helical bands and a panel
// grid on a dark ground. Across the width (around the tunnel) the brightness varies strongly, so the
// turn shows; the red channel carries the pattern, since the tunnel is mostly tinted red.
RgbImage MakeTunnelPattern(int size);

// One face of a die, size x size: an ivory face with a lighter centre and a soft bevel, and pips
// (1..6) dark pips in the usual layout; the single pip of face 1 is larger and crimson.
RgbImage MakeDieFace(int pips, int size);

// A flare, size x size: a white core, a warm halo, six rays and a faint blue ring, falling to exact
// black at a radius of 0.47 x size, so everything outside the inscribed circle is black (invisible
// when added onto the picture).
RgbImage MakeFlare(int size);

// The greeting poster, kPosterSize square: a red card with a gold frame, "¡FELIZ NAVIDAD!" above a
// decorated tree and "Y PRÓSPERO AÑO NUEVO" below it, with falling snow.
constexpr int kPosterSize = 512;
RgbImage MakePoster();

}  // namespace media
