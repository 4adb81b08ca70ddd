// Procedural landscape pictures that look like photographs to a texture pipeline: smooth sky
// gradients, a sun or moon with its glow, clouds, layered hills, water with reflections, trees and
// houses, a vignette and film grain.
#pragma once
#include <cstdint>
#include <vector>

// width x height pixels (both > 0) of 3 bytes R, G, B, top row first, rows without gaps. The picture
// depends only on the size and the seed, and is the same scene at every size. seed % 5 picks the
// light (0 noon, 1 sunset, 2 dawn, 3 snow, 4 night); the whole seed picks the layout. Linear in the
// pixel count: a 4000 x 3000 picture takes about 0.2 s in an optimised build.
std::vector<uint8_t> MakePhotoLikeRgb(int width, int height, uint32_t seed);
