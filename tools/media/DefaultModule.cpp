#include "tools/media/DefaultModule.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "platform/Utf8Path.h"
#include "tools/itwriter/ItWriter.h"

namespace media {
namespace {

using itwriter::Cell;
using itwriter::Pattern;
using itwriter::Sample;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kRowsPerBeat = 4;
constexpr int kRowsPerBar = 16;
constexpr int kBarsPerPattern = 4;
constexpr int kRowsPerPattern = kRowsPerBar * kBarsPerPattern;

enum Channel { kLeadChannel, kBassChannel, kKickChannel, kBellsChannel, kChannelCount };
enum SampleNumber : uint8_t { kLeadSample = 1, kBassSample, kKickSample, kBellsSample };

// Note numbers (C-5 = 60 plays a sample at its C5Speed).
constexpr uint8_t G4 = 55, A4 = 57, F4 = 53, C5 = 60, D5 = 62, E5 = 64, F5 = 65, G5 = 67;

int16_t ToPcm(double v) { return int16_t(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0)); }

// Scales to a peak of `peak` (0..1) and converts to 16-bit.
std::vector<int16_t> Normalised(const std::vector<double>& wave, double peak) {
  double max = 0.0;
  for (double v : wave) max = std::max(max, std::fabs(v));
  std::vector<int16_t> out;
  out.reserve(wave.size());
  for (double v : wave) out.push_back(ToPcm(max > 0.0 ? v * peak / max : 0.0));
  return out;
}

// A soft bell: a few harmonics with a quick attack and a long decay, C5 (523.25 Hz) at 22050 Hz.
Sample LeadSample() {
  constexpr uint32_t rate = 22050;
  constexpr double f0 = 523.2511;
  const size_t length = rate * 2;
  std::vector<double> wave(length);
  for (size_t i = 0; i < length; ++i) {
    const double t = double(i) / rate;
    const double attack = std::min(1.0, t / 0.004);
    const double fadeOut = std::min(1.0, double(length - i) / (0.05 * rate));
    const double tone = std::sin(kTwoPi * f0 * t) + 0.35 * std::sin(kTwoPi * 2 * f0 * t) * std::exp(-t / 0.25) +
                        0.12 * std::sin(kTwoPi * 3 * f0 * t) * std::exp(-t / 0.12);
    wave[i] = tone * attack * std::exp(-t / 0.6) * fadeOut;
  }
  Sample s;
  s.Name = "soft bell lead";
  s.Data16 = Normalised(wave, 0.9);
  s.C5Speed = rate;
  return s;
}

// One cycle of a warm wave, looped: C3 (130.81 Hz) as 256 samples per cycle.
Sample BassSample() {
  constexpr size_t cycle = 256;
  std::vector<double> wave(cycle);
  for (size_t i = 0; i < cycle; ++i) {
    const double phase = kTwoPi * double(i) / cycle;
    wave[i] = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
  }
  Sample s;
  s.Name = "bass";
  s.Data16 = Normalised(wave, 0.9);
  s.C5Speed = uint32_t(std::lrint(130.8128 * cycle));
  s.Loop = true;
  s.LoopStart = 0;
  s.LoopEnd = cycle;
  return s;
}

// A kick drum: a sine falling from 160 Hz to 50 Hz under a fast decay, 150 ms at 44100 Hz.
Sample KickSample() {
  constexpr uint32_t rate = 44100;
  const size_t length = rate * 15 / 100;
  std::vector<double> wave(length);
  double phase = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double t = double(i) / rate;
    const double frequency = 50.0 + 110.0 * std::exp(-t / 0.03);
    phase += kTwoPi * frequency / rate;
    const double fadeOut = std::min(1.0, double(length - i) / (0.01 * rate));
    wave[i] = std::sin(phase) * std::exp(-t / 0.045) * fadeOut;
  }
  Sample s;
  s.Name = "kick";
  s.Data16 = Normalised(wave, 1.0);
  s.C5Speed = rate;
  return s;
}

// Sleigh bells: bright noise from a fixed linear congruential generator under a short decay, 8-bit.
Sample BellsSample() {
  constexpr uint32_t rate = 44100;
  const size_t length = rate * 12 / 100;
  uint32_t seed = 0x2512u;
  double previous = 0.0;
  std::vector<double> wave(length);
  for (size_t i = 0; i < length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
    const double t = double(i) / rate;
    wave[i] = (noise - previous) * std::exp(-t / 0.03);
    previous = noise;
  }
  double max = 0.0;
  for (double v : wave) max = std::max(max, std::fabs(v));
  Sample s;
  s.Name = "sleigh bells";
  s.Is16Bit = false;
  for (double v : wave) s.Data8.push_back(int8_t(std::lrint(v / max * 100.0)));
  s.C5Speed = rate;
  return s;
}

// The chorus melody, bar by bar, as (note, length in rows); every bar adds up to 16 rows.
using Bar = std::vector<std::pair<uint8_t, int>>;
const Bar kBarsEEE = {{E5, 4}, {E5, 4}, {E5, 8}};
const Bar kBarEGCD = {{E5, 4}, {G5, 4}, {C5, 6}, {D5, 2}};
const Bar kBarE = {{E5, 16}};
const Bar kBarFFFF = {{F5, 4}, {F5, 4}, {F5, 6}, {F5, 2}};
const Bar kBarFEEEE = {{F5, 4}, {E5, 4}, {E5, 4}, {E5, 2}, {E5, 2}};
const Bar kBarEDDE = {{E5, 4}, {D5, 4}, {D5, 4}, {E5, 4}};
const Bar kBarDG = {{D5, 8}, {G5, 8}};
const Bar kBarGGFD = {{G5, 4}, {G5, 4}, {F5, 4}, {D5, 4}};
const Bar kBarC = {{C5, 16}};

// The bass of a bar: root and fifth in turn on the four beats.
struct Chord {
  uint8_t Root, Fifth;
};
constexpr Chord kC{C5, G4}, kF{F4, C5}, kD{D5, A4}, kG{G4, D5};

struct BarPlan {
  const Bar* Melody;
  Chord Bass;
};

Pattern MakePattern(const BarPlan (&bars)[kBarsPerPattern]) {
  Pattern p(kRowsPerPattern, kChannelCount);
  for (int bar = 0; bar < kBarsPerPattern; ++bar) {
    const int first = bar * kRowsPerBar;
    int row = first;
    for (const auto& [note, rows] : *bars[bar].Melody) {
      p.At(row, kLeadChannel) = Cell{note, kLeadSample};
      row += rows;
    }
    for (int beat = 0; beat < kRowsPerBar / kRowsPerBeat; ++beat) {
      const int at = first + beat * kRowsPerBeat;
      const uint8_t bass = beat % 2 == 0 ? bars[bar].Bass.Root : bars[bar].Bass.Fifth;
      p.At(at, kBassChannel) = Cell{bass, kBassSample};
      p.At(at + 3, kBassChannel).Note = itwriter::kNoteCut;
      p.At(at, kKickChannel) = Cell{C5, kKickSample};
      p.At(at + 2, kBellsChannel) = Cell{C5, kBellsSample};
    }
  }
  return p;
}

itwriter::Module Composition() {
  itwriter::Module m;
  m.Name = "Jingle Bells";
  m.GlobalVolume = 128;
  m.MixVolume = 128;
  m.InitialSpeed = 6;
  m.InitialTempo = 125;
  // A channel reaches the output at (channel volume / 64) x (its pan share: pan / 64 on the right,
  // (64 - pan) / 64 on the left). The right channel thus hears the kick at 28/64 of full scale and the
  // lead, bass and bells at no more than 0.14, 0.17 and 0.02 of it: a level above 15 on the beat, below
  // it in between.
  m.ChannelPan[kLeadChannel] = 16;
  m.ChannelVolume[kLeadChannel] = 40;
  m.ChannelPan[kBassChannel] = 24;
  m.ChannelVolume[kBassChannel] = 32;
  m.ChannelPan[kKickChannel] = 64;
  m.ChannelVolume[kKickChannel] = 28;
  m.ChannelPan[kBellsChannel] = 4;
  m.ChannelVolume[kBellsChannel] = 20;
  for (int ch = kChannelCount; ch < itwriter::kMaxChannels; ++ch) m.ChannelPan[size_t(ch)] = 32 + 128;

  m.Samples = {LeadSample(), BassSample(), KickSample(), BellsSample()};
  m.Patterns.push_back(MakePattern({{&kBarsEEE, kC}, {&kBarsEEE, kC}, {&kBarEGCD, kC}, {&kBarE, kC}}));
  m.Patterns.push_back(MakePattern({{&kBarFFFF, kF}, {&kBarFEEEE, kC}, {&kBarEDDE, kD}, {&kBarDG, kG}}));
  m.Patterns.push_back(MakePattern({{&kBarFFFF, kF}, {&kBarFEEEE, kC}, {&kBarGGFD, kG}, {&kBarC, kC}}));
  m.Orders = {0, 1, 0, 2};
  return m;
}

}  // namespace

std::vector<uint8_t> DefaultModuleBytes() { return itwriter::WriteIt(Composition()); }

void WriteDefaultModule(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = DefaultModuleBytes();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write the music module " + platform::Utf8FromPath(file));
}

}  // namespace media
