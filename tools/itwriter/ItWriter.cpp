/*
 * Serialises a Module into the bytes of an .it file, built in one growing vector. WriteIt has
 * CheckModule assert the input, then appends the header, the orders, two offset tables, the sample
 * headers, the packed patterns and finally the sample data. An offset not yet known is written as
 * zeros and patched when its block begins, because the vector's size at that moment is the block's
 * file position. Blocks can therefore be reordered only together with their patches. The checks
 * are asserts and vanish under NDEBUG, so callers must pass a well-formed module.
 */
#include "tools/itwriter/ItWriter.h"

#include <algorithm>
#include <cassert>

namespace itwriter {
namespace {

[[maybe_unused]] constexpr size_t kHeaderSize = 0xC0;        // checked in debug builds
[[maybe_unused]] constexpr size_t kSampleHeaderSize = 0x50;  // checked in debug builds
constexpr uint16_t kTrackerVersion = 0x0214;
constexpr uint8_t kEndOfOrders = 255;

// Module flags: stereo output, linear slides. Bit 2 stays clear: samples are played without instruments.
constexpr uint16_t kFlagStereo = 0x01;
constexpr uint16_t kFlagLinearSlides = 0x08;

// Sample flags and conversion flags.
constexpr uint8_t kSampleHasData = 0x01;
constexpr uint8_t kSample16Bit = 0x02;
constexpr uint8_t kSampleLoop = 0x10;
constexpr uint8_t kConvertSigned = 0x01;
constexpr uint8_t kUsePan = 0x80;

// Mask bits of a packed cell.
constexpr uint8_t kMaskNote = 0x01;
constexpr uint8_t kMaskSample = 0x02;
constexpr uint8_t kMaskVolume = 0x04;
constexpr uint8_t kMaskEffect = 0x08;
constexpr uint8_t kMaskLastNote = 0x10;
constexpr uint8_t kMaskLastSample = 0x20;
constexpr uint8_t kMaskLastVolume = 0x40;
constexpr uint8_t kMaskLastEffect = 0x80;

// Keeps a reference to the caller's vector, which must outlive it. Bytes inserted directly into
// that vector, as WriteIt does with packed patterns, therefore count in Size() too.
class Bytes {
 public:
  explicit Bytes(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  // Low byte first: 0x0214 goes out as 14 02. U32 sends its low half first for the same reason.
  void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
  void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
  // Writes exactly `field` bytes whatever the length of s, because the fields behind it sit at
  // fixed offsets. A 3-character name in a field of 26 is followed by 23 zeros.
  void Text(const std::string& s, size_t field) {
    // The last byte of a name field stays 0 so the name is always terminated.
    for (size_t i = 0; i < field; ++i) U8(i + 1 < field && i < s.size() ? uint8_t(s[i]) : 0);
  }
  // The array of 5 is four characters plus the literal's terminator, which is not written; a tag
  // of another length does not compile.
  void Magic(const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(tag[i]));
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  size_t Size() const { return out_.size(); }
  // Overwrites four bytes that must already exist; nothing is appended and the range is not
  // checked.
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = uint8_t(v >> (8 * i));
  }
  void PatchU16(size_t at, uint16_t v) {
    out_[at] = uint8_t(v);
    out_[at + 1] = uint8_t(v >> 8);
  }

 private:
  std::vector<uint8_t>& out_;
};

// A zero effect with a nonzero parameter counts as content, as it does in PackPattern, so a cell
// that is not empty has at least one mask bit.
bool IsEmpty(const Cell& c) {
  return c.Note == kNoNote && c.Sample == 0 && c.Volume == kNoVolume && c.Effect == 0 && c.EffectParam == 0;
}

// What each channel last wrote, for the "reuse the last" mask bits.
struct ChannelMemory {
  // The Has flags keep the zero defaults from passing for values already written: note 0 is a real
  // note, and its first use must be sent in full.
  bool HasMask = false;
  uint8_t Mask = 0;
  bool HasNote = false, HasSample = false, HasVolume = false, HasEffect = false;
  uint8_t Note = 0, Sample = 0, Volume = 0, Effect = 0, EffectParam = 0;
};

// Each non-empty cell becomes a channel byte, a mask byte if the channel's mask changed, and the
// values that differ from the channel's last ones. Note 60 with sample 1 on channel 0 gives 81 03
// 3C 01; the same cell again gives 81 30, and a third time just 01.
std::vector<uint8_t> PackPattern(const Pattern& p) {
  std::vector<uint8_t> out;
  // Starts blank for each pattern, so that a pattern can be unpacked without knowing which one
  // came before it.
  std::array<ChannelMemory, kMaxChannels> memory{};
  for (int row = 0; row < p.Rows; ++row) {
    for (int ch = 0; ch < p.Channels; ++ch) {
      const Cell& c = p.At(row, ch);
      if (IsEmpty(c)) continue;
      ChannelMemory& m = memory[size_t(ch)];
      uint8_t mask = 0;
      if (c.Note != kNoNote) mask |= (m.HasNote && m.Note == c.Note) ? kMaskLastNote : kMaskNote;
      if (c.Sample != 0) mask |= (m.HasSample && m.Sample == c.Sample) ? kMaskLastSample : kMaskSample;
      if (c.Volume != kNoVolume) mask |= (m.HasVolume && m.Volume == c.Volume) ? kMaskLastVolume : kMaskVolume;
      if (c.Effect != 0 || c.EffectParam != 0) {
        const bool same = m.HasEffect && m.Effect == c.Effect && m.EffectParam == c.EffectParam;
        mask |= same ? kMaskLastEffect : kMaskEffect;
      }
      const bool newMask = !m.HasMask || m.Mask != mask;
      // Channels count from 1 because a 0 byte ends the row. The highest, 64, leaves the top bit
      // free to announce a mask byte.
      out.push_back(uint8_t((ch + 1) | (newMask ? 0x80 : 0)));
      if (newMask) out.push_back(mask);
      m.HasMask = true;
      m.Mask = mask;
      if (mask & kMaskNote) { out.push_back(c.Note); m.HasNote = true; m.Note = c.Note; }
      if (mask & kMaskSample) { out.push_back(c.Sample); m.HasSample = true; m.Sample = c.Sample; }
      if (mask & kMaskVolume) { out.push_back(c.Volume); m.HasVolume = true; m.Volume = c.Volume; }
      if (mask & kMaskEffect) {
        out.push_back(c.Effect);
        out.push_back(c.EffectParam);
        m.HasEffect = true;
        m.Effect = c.Effect;
        m.EffectParam = c.EffectParam;
      }
    }
    // Written for empty rows too: a 64-row pattern without content packs to 64 zeros.
    out.push_back(0);
  }
  return out;
}

void CheckModule([[maybe_unused]] const Module& m) {
  assert(!m.Orders.empty() && "a module needs at least one order");
  assert(m.Samples.size() <= size_t(kMaxSamples));
  assert(m.Patterns.size() <= size_t(kMaxPatterns));
  // With at most 200 patterns, this also keeps order numbers clear of the end marker 255.
  for ([[maybe_unused]] uint8_t order : m.Orders)
    assert(order < m.Patterns.size() && "an order names a missing pattern");
  for ([[maybe_unused]] const Sample& s : m.Samples) {
    assert(s.DefaultVolume <= 64 && s.GlobalVolume <= 64 && s.DefaultPan <= 64);
    assert(s.C5Speed > 0);
    // LoopEnd is exclusive, so it may equal the length; an empty sample cannot loop.
    assert((!s.Loop || (s.LoopStart < s.LoopEnd && s.LoopEnd <= s.Length())) && "loop outside its sample");
  }
  for (const Pattern& p : m.Patterns) {
    assert(p.Rows >= kMinRows && p.Rows <= kMaxRows && p.Channels >= 1 && p.Channels <= kMaxChannels);
    for ([[maybe_unused]] const Cell& c : p.Cells) {
      assert((c.Note <= 119 || c.Note >= kNoNote) && "note out of range");
      assert(c.Sample <= m.Samples.size() && "cell names a missing sample");
      assert((c.Volume <= 64 || (c.Volume >= 128 && c.Volume <= 192) || c.Volume == kNoVolume));
    }
  }
  assert(m.InitialSpeed >= 1 && m.InitialTempo >= 32 && m.GlobalVolume <= 128 && m.MixVolume <= 128);
}

}  // namespace

// Cells is sized only here, and At computes its index from Channels, so changing Rows or Channels
// later would break the layout.
Pattern::Pattern(int rows, int channels) : Rows(rows), Channels(channels), Cells(size_t(rows) * size_t(channels)) {
  assert(rows >= kMinRows && rows <= kMaxRows && channels >= 1 && channels <= kMaxChannels);
}

Cell& Pattern::At(int row, int channel) {
  assert(row >= 0 && row < Rows && channel >= 0 && channel < Channels);
  return Cells[size_t(row) * size_t(Channels) + size_t(channel)];
}

const Cell& Pattern::At(int row, int channel) const {
  assert(row >= 0 && row < Rows && channel >= 0 && channel < Channels);
  return Cells[size_t(row) * size_t(Channels) + size_t(channel)];
}

Module::Module() {
  ChannelPan.fill(32);
  ChannelVolume.fill(64);
}

std::vector<uint8_t> WriteIt(const Module& m) {
  CheckModule(m);
  std::vector<uint8_t> out;
  Bytes b(out);

  // One more than the orders given, for the end marker appended after them.
  const uint16_t ordNum = uint16_t(m.Orders.size() + 1);
  const uint16_t smpNum = uint16_t(m.Samples.size());
  const uint16_t patNum = uint16_t(m.Patterns.size());

  b.Magic("IMPM");
  b.Text(m.Name, 26);
  b.U8(4);   // row highlight: rows per beat
  b.U8(16);  // rows per measure
  b.U16(ordNum);
  b.U16(0);  // instruments
  b.U16(smpNum);
  b.U16(patNum);
  b.U16(kTrackerVersion);
  b.U16(kTrackerVersion);
  b.U16(kFlagStereo | kFlagLinearSlides);
  b.U16(0);  // special: no message, no embedded MIDI configuration
  b.U8(m.GlobalVolume);
  b.U8(m.MixVolume);
  b.U8(m.InitialSpeed);
  b.U8(m.InitialTempo);
  b.U8(128);  // panning separation
  b.U8(0);    // pitch wheel depth
  b.U16(0);   // message length
  b.U32(0);   // message offset
  b.U32(0);   // reserved
  for (uint8_t pan : m.ChannelPan) b.U8(pan);
  for (uint8_t vol : m.ChannelVolume) b.U8(vol);
  assert(b.Size() == kHeaderSize);

  for ([[maybe_unused]] uint8_t order : m.Orders) b.U8(order);
  b.U8(kEndOfOrders);

  // Remembers where each table starts; entry i lies 4 * i bytes further on.
  const size_t sampleOffsets = b.Size();
  b.Zeros(4 * size_t(smpNum));
  const size_t patternOffsets = b.Size();
  b.Zeros(4 * size_t(patNum));

  std::vector<size_t> sampleHeaders;
  for (size_t i = 0; i < m.Samples.size(); ++i) {
    const Sample& s = m.Samples[i];
    b.PatchU32(sampleOffsets + 4 * i, uint32_t(b.Size()));
    sampleHeaders.push_back(b.Size());
    b.Magic("IMPS");
    b.Text("", 12);  // DOS file name
    b.U8(0);
    b.U8(s.GlobalVolume);
    uint8_t flags = s.Length() > 0 ? kSampleHasData : 0;
    if (s.Is16Bit) flags |= kSample16Bit;
    if (s.Loop) flags |= kSampleLoop;
    b.U8(flags);
    b.U8(s.DefaultVolume);
    b.Text(s.Name, 26);
    b.U8(kConvertSigned);
    // The top bit turns the sample's own pan on: 16 is stored as 0x90. A negative pan stores 32
    // without that bit, leaving the channel's pan in force.
    b.U8(s.DefaultPan >= 0 ? uint8_t(s.DefaultPan | kUsePan) : 32);
    // Counted in frames, not bytes: 100 frames of 16-bit data are stored as 100 but take 200
    // bytes.
    b.U32(uint32_t(s.Length()));
    b.U32(s.Loop ? s.LoopStart : 0);
    b.U32(s.Loop ? s.LoopEnd : 0);
    b.U32(s.C5Speed);
    b.U32(0);  // sustain loop start
    b.U32(0);  // sustain loop end
    b.U32(0);  // data offset, patched below
    b.Zeros(4);  // vibrato speed, depth, rate, type
    assert(b.Size() - sampleHeaders.back() == kSampleHeaderSize);
  }

  for (size_t i = 0; i < m.Patterns.size(); ++i) {
    const Pattern& p = m.Patterns[i];
    const std::vector<uint8_t> packed = PackPattern(p);
    // The length field has 16 bits. A dense pattern within the row and channel limits can exceed
    // it, as a cell takes up to 7 bytes.
    assert(packed.size() <= 0xFFFF && "packed pattern too long");
    b.PatchU32(patternOffsets + 4 * i, uint32_t(b.Size()));
    b.U16(uint16_t(packed.size()));
    b.U16(uint16_t(p.Rows));
    b.Zeros(4);
    out.insert(out.end(), packed.begin(), packed.end());
  }

  for (size_t i = 0; i < m.Samples.size(); ++i) {
    const Sample& s = m.Samples[i];
    // 0x48 is the place of the data offset within the sample header: 48 bytes up to the pan, then
    // six 32-bit fields.
    b.PatchU32(sampleHeaders[i] + 0x48, uint32_t(b.Size()));
    if (s.Is16Bit) {
      for (int16_t v : s.Data16) b.U16(uint16_t(v));
    } else {
      for (int8_t v : s.Data8) b.U8(uint8_t(v));
    }
  }
  return out;
}

}  // namespace itwriter
