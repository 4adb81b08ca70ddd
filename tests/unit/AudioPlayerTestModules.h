// Small modules with levels that can be worked out by hand, for the player's and the music's tests.
//
// Rendered with RenderOptions{1, 0} (no interpolation, no volume ramping) a channel reaches the output at
// sample x (volume / 64) x (mix volume / 128) x its pan share (right pan / 64, left (64 - pan) / 64), so
// a sample of constant value gives an exactly known level.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/itwriter/ItWriter.h"

namespace testmodules {

constexpr uint32_t kRate = 44100;
constexpr int kRowFrames = 5292;   // speed 6 at tempo 125: 0.12 s
constexpr int kBeatRows = 4;
constexpr int kBeatFrames = kRowFrames * kBeatRows;
constexpr int kPatternRows = 32;
constexpr int kSongFrames = kRowFrames * kPatternRows;  // one pattern, one order: 3.84 s
constexpr int kClickFrames = 2205;                      // 50 ms

// `frames` frames of `value`. A one-shot sample ends in a frame of 0, so the mixer does not fade out a
// step at its end.
inline itwriter::Sample ConstantSample(int16_t value, size_t frames, bool loop) {
  itwriter::Sample s;
  s.Name = "constant";
  s.Data16.assign(frames, value);
  if (!loop) s.Data16.push_back(0);
  s.C5Speed = kRate;
  s.Loop = loop;
  s.LoopEnd = loop ? uint32_t(frames) : 0;
  return s;
}

// Channel 0: a click of `beatValue` for 50 ms on every beat, panned `beatPan`. Channel 1: a constant
// tone of `toneValue` for the whole song, panned `tonePan`. Mix volume 128, all volumes 64.
inline std::vector<uint8_t> BeatModule(int16_t beatValue, uint8_t beatPan, int16_t toneValue, uint8_t tonePan) {
  itwriter::Module m;
  m.Name = "beat";
  m.MixVolume = 128;
  m.ChannelPan[0] = beatPan;
  m.ChannelPan[1] = tonePan;
  m.Samples = {ConstantSample(beatValue, kClickFrames, false), ConstantSample(toneValue, 1000, true)};
  itwriter::Pattern p(kPatternRows, 2);
  for (int row = 0; row < kPatternRows; row += kBeatRows) p.At(row, 0) = itwriter::Cell{itwriter::kNoteC5, 1};
  p.At(0, 1) = itwriter::Cell{itwriter::kNoteC5, 2};
  m.Patterns.push_back(p);
  m.Orders = {0};
  return itwriter::WriteIt(m);
}

// A constant tone of `value` on one channel panned `pan`, for the whole song.
inline std::vector<uint8_t> ToneModule(int16_t value, uint8_t pan) {
  itwriter::Module m;
  m.Name = "tone";
  m.MixVolume = 128;
  m.ChannelPan[0] = pan;
  m.Samples = {ConstantSample(value, 1000, true)};
  itwriter::Pattern p(kPatternRows, 1);
  p.At(0, 0) = itwriter::Cell{itwriter::kNoteC5, 1};
  m.Patterns.push_back(p);
  m.Orders = {0};
  return itwriter::WriteIt(m);
}

// A four-channel ProTracker module ("M.K."): one pattern, a looped square sample played on channel 0.
inline std::vector<uint8_t> ProTrackerModule() {
  std::vector<uint8_t> b(20, 0);
  std::memcpy(b.data(), "protracker test", 15);
  const uint16_t sampleWords = 32;
  for (int i = 0; i < 31; ++i) {
    std::vector<uint8_t> header(30, 0);
    if (i == 0) {
      std::memcpy(header.data(), "square", 6);
      header[22] = uint8_t(sampleWords >> 8);  // length in words, big-endian
      header[23] = uint8_t(sampleWords);
      header[25] = 64;  // volume
      header[26] = 0;   // loop start in words
      header[27] = 0;
      header[28] = uint8_t(sampleWords >> 8);  // loop length in words
      header[29] = uint8_t(sampleWords);
    }
    b.insert(b.end(), header.begin(), header.end());
  }
  b.push_back(1);    // song length
  b.push_back(127);  // restart byte
  b.insert(b.end(), 128, 0);
  for (char c : std::string("M.K.")) b.push_back(uint8_t(c));
  std::vector<uint8_t> pattern(64 * 4 * 4, 0);
  const uint16_t period = 428;  // C-2
  pattern[0] = uint8_t((period >> 8) & 0x0F);  // sample number high nibble 0
  pattern[1] = uint8_t(period);
  pattern[2] = 0x10;  // sample 1
  b.insert(b.end(), pattern.begin(), pattern.end());
  for (int i = 0; i < sampleWords * 2; ++i) b.push_back(uint8_t(i < sampleWords ? 100 : -100));
  return b;
}

}  // namespace testmodules
