// What the recording tests compare a recorded file's sound with: libopenmpt's own render of the default
// module, and the lag at which two sounds line up best.
#pragma once
#include <cstddef>
#include <vector>

// The default module rendered by libopenmpt at 48 kHz stereo float from its start, looping, in stretches
// of `chunk` frames (libopenmpt's float mixing differs in the last bits with the stretch length).
std::vector<float> ModuleRender(size_t frames, size_t chunk = 4096);

// The lag (in sample frames, -range..range) at which `sound` best matches `reference`, by correlation
// over `span` frames from `from`.
int BestLag(const std::vector<float>& sound, const std::vector<float>& reference, size_t from, size_t span,
            int range);

// Each channel's peak over the 20 ms of `reference` that end at frame `end`, packed as the live meter
// packs it (left low 16 bits, right high 16 bits).
unsigned PackedLevelEndingAt(const std::vector<float>& reference, size_t end);

// RGB of an RGBA picture with the bottom row first, turned to the top row first.
std::vector<unsigned char> UprightRgb(const std::vector<unsigned char>& rgba, int width, int height);
