// The show's default music: an Impulse Tracker module composed here. A bell-like lead plays the chorus of
// "Jingle Bells" (public domain), over a bass and sleigh bells, with a kick drum on every beat. The kick is
// panned fully right and everything else to the left of centre, so the show's level (which the right
// channel dominates) rises above 15 on every beat and stays at or below it in between. The song is
// 16 bars of 4/4, 64 beats, and loops seamlessly. The bytes are the same on every call.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace media {

constexpr int kDefaultModuleBeats = 64;            // beats before the song loops
constexpr double kDefaultModuleBeatSeconds = 0.48;  // 4 rows at speed 6, tempo 125
constexpr double kDefaultModuleSeconds = kDefaultModuleBeats * kDefaultModuleBeatSeconds;

// The module file's bytes.
std::vector<uint8_t> DefaultModuleBytes();

// Writes the module to `file`, creating nothing but the file; throws std::runtime_error when it cannot
// be written.
void WriteDefaultModule(const std::filesystem::path& file);

}  // namespace media
