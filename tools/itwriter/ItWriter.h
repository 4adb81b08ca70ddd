// Impulse Tracker module writer: sample mode (no instruments), 8- and 16-bit signed mono samples with
// forward loops, packed patterns, per-channel pan and volume, initial speed and tempo.
//
// Writes the bytes of an ".it" file that libopenmpt and other players identify as Impulse Tracker
// (compatible with version 2.14). Everything is little-endian. A row lasts Speed x 2.5 / Tempo seconds.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace itwriter {

constexpr int kMaxChannels = 64;
constexpr int kMaxSamples = 99;
constexpr int kMaxPatterns = 200;
constexpr int kMinRows = 32;
constexpr int kMaxRows = 200;

// Note values of a cell: 0..119 (C-0 .. B-9, 60 is C-5, the note that plays a sample at its C5Speed).
constexpr uint8_t kNoteC5 = 60;
constexpr uint8_t kNoNote = 253;    // nothing in the note column
constexpr uint8_t kNoteCut = 254;   // stops the channel's sample at once
constexpr uint8_t kNoteOff = 255;
constexpr uint8_t kNoVolume = 255;  // nothing in the volume column (0..64 set volume, 128..192 set pan)

// Effect letters as numbers: A = 1 (set speed), B = 2 (jump to order), C = 3 (break to row), T = 20 (tempo).
constexpr uint8_t EffectLetter(char letter) { return uint8_t(letter - 'A' + 1); }

struct Cell {
  uint8_t Note = kNoNote;
  uint8_t Sample = 0;          // 1-based sample number; 0 = none
  uint8_t Volume = kNoVolume;  // volume column
  uint8_t Effect = 0;          // 0 = none, else EffectLetter
  uint8_t EffectParam = 0;
};

struct Pattern {
  Pattern(int rows, int channels);
  Cell& At(int row, int channel);
  const Cell& At(int row, int channel) const;

  int Rows;
  int Channels;
  std::vector<Cell> Cells;  // row-major, Rows x Channels
};

struct Sample {
  std::string Name;               // at most 25 characters are kept
  bool Is16Bit = true;
  std::vector<int16_t> Data16;    // used when Is16Bit
  std::vector<int8_t> Data8;      // used otherwise
  uint32_t C5Speed = 44100;       // playback rate in Hz of note C-5
  uint8_t GlobalVolume = 64;      // 0..64
  uint8_t DefaultVolume = 64;     // 0..64
  int DefaultPan = -1;            // 0..64 (32 centre), or -1 for the channel's pan
  bool Loop = false;
  uint32_t LoopStart = 0;         // first frame of the loop
  uint32_t LoopEnd = 0;           // one past the last frame of the loop; LoopStart < LoopEnd <= length

  size_t Length() const { return Is16Bit ? Data16.size() : Data8.size(); }
};

struct Module {
  std::string Name;                   // at most 25 characters are kept
  uint8_t GlobalVolume = 128;         // 0..128
  uint8_t MixVolume = 48;             // 0..128
  uint8_t InitialSpeed = 6;           // ticks per row, 1..255
  uint8_t InitialTempo = 125;         // 32..255
  std::array<uint8_t, kMaxChannels> ChannelPan;     // 0..64 (32 centre); +128 switches the channel off
  std::array<uint8_t, kMaxChannels> ChannelVolume;  // 0..64
  std::vector<uint8_t> Orders;        // pattern numbers in play order (the end marker is added)
  std::vector<Sample> Samples;
  std::vector<Pattern> Patterns;

  Module();
};

// The file's bytes. The module must be well formed (asserted): at least one order, every order names an
// existing pattern, sample numbers and note values in range, loops inside their samples, at most
// kMaxChannels channels per pattern.
std::vector<uint8_t> WriteIt(const Module& module);

}  // namespace itwriter
