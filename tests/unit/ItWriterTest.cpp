/*
 * Small modules are built in memory, turned into bytes by WriteIt and checked from several sides.
 * The header test reads fields at their offsets, the pattern test compares cells through
 * libopenmpt, and the output test renders sound through platform::ModuleStream. The last test asks
 * the openmpt123 program, where installed, to name the format. The tests draw on TestModule, so a
 * change to its values also changes the numbers expected further down.
 */
#include "tools/itwriter/ItWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

#include "TempDir.h"
#include "platform/AudioPlayer.h"

using namespace itwriter;

namespace {

// Little-endian reads with no bounds check: the offset must lie inside the buffer. U32 widens the
// upper half before shifting, as a promoted int could overflow into its sign bit.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (uint32_t(U16(b, at + 2)) << 16); }

openmpt::module Open(const std::vector<uint8_t>& bytes) {
  std::ostringstream log;
  return openmpt::module(bytes, log);
}

// Two samples (8-bit looped, 16-bit one-shot), three patterns with repeated values in every column so
// the writer's "same as last" packing is used, and a pattern played twice.
Module TestModule() {
  Module m;
  m.Name = "writer test";
  m.InitialSpeed = 5;
  m.InitialTempo = 150;
  m.GlobalVolume = 100;
  m.MixVolume = 60;
  m.ChannelPan[0] = 0;
  m.ChannelPan[1] = 64;
  m.ChannelPan[2] = 40;
  m.ChannelVolume[1] = 50;
  Sample a;
  a.Name = "eight";
  a.Is16Bit = false;
  // A square wave, 32 frames at 90 and 32 at -90. The loop from 16 to 64 holds both levels, so its
  // magnitude is 90 throughout, which the output test depends on.
  for (int i = 0; i < 64; ++i) a.Data8.push_back(int8_t(i < 32 ? 90 : -90));
  a.Loop = true;
  a.LoopStart = 16;
  a.LoopEnd = 64;
  a.C5Speed = 16000;
  a.DefaultVolume = 48;
  a.DefaultPan = 20;
  Sample b;
  b.Name = "sixteen";
  // Runs from -15000 to 499 * 60 - 15000 = 14940, inside the 16-bit range, with each frame
  // different from the last.
  for (int i = 0; i < 500; ++i) b.Data16.push_back(int16_t(i * 60 - 15000));
  b.C5Speed = 44100;
  m.Samples = {a, b};
  for (int n = 0; n < 3; ++n) {
    Pattern p(32 + 16 * n, 3);
    for (int row = 0; row < p.Rows; ++row) {
      for (int ch = 0; ch < 3; ++ch) {
        // Leaves a third of the cells untouched, so empty cells lie between filled ones.
        if ((row + ch + n) % 3 == 0) continue;
        Cell& c = p.At(row, ch);
        // The note holds for four rows and the sample number for eight, which produces the repeats
        // within a channel.
        c.Note = uint8_t(48 + (row / 4 + ch) % 24);
        c.Sample = uint8_t(1 + (row / 8 + ch) % 2);
        // Every fifth row keeps the default volume. The others alternate between a plain 40 and
        // 160, which is in the range from 128 up that the read-back test expects to come back less
        // 128, here as 32.
        if (row % 5 != 0) c.Volume = uint8_t(row % 2 ? 40 : 128 + 32);
        if (row % 7 == 3) {
          c.Effect = EffectLetter('D');
          c.EffectParam = 0x0F;
        }
      }
    }
    // Set after the loop so that it is not overwritten. In pattern 0 this cell was skipped and
    // holds the cut alone; in the other two the cut replaces a note and the sample number stays.
    p.At(p.Rows - 1, 2).Note = kNoteCut;
    m.Patterns.push_back(p);
  }
  m.Orders = {0, 1, 0, 2};
  return m;
}

}  // namespace

TEST(ItWriter, HeaderFields) {
  const Module m = TestModule();
  const std::vector<uint8_t> b = WriteIt(m);
  ASSERT_GT(b.size(), 0xC0u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "IMPM");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), "writer test");
  EXPECT_EQ(U16(b, 0x20), 5) << "orders, with the end marker";
  EXPECT_EQ(U16(b, 0x22), 0) << "no instruments";
  EXPECT_EQ(U16(b, 0x24), 2);
  EXPECT_EQ(U16(b, 0x26), 3);
  EXPECT_EQ(U16(b, 0x28), 0x0214);
  EXPECT_EQ(U16(b, 0x2A), 0x0214);
  // Only bits 0 (stereo) and 2 (instruments) are compared; the other flags are left open.
  EXPECT_EQ(U16(b, 0x2C) & 0x05, 0x01) << "stereo, samples without instruments";
  EXPECT_EQ(b[0x30], 100);
  EXPECT_EQ(b[0x31], 60);
  EXPECT_EQ(b[0x32], 5);
  EXPECT_EQ(b[0x33], 150);
  EXPECT_EQ(b[0x40 + 1], 64);
  EXPECT_EQ(b[0x80 + 1], 50);
  const std::vector<uint8_t> orders(b.begin() + 0xC0, b.begin() + 0xC5);
  EXPECT_EQ(orders, (std::vector<uint8_t>{0, 1, 0, 2, 255}));

  // With no instruments, the sample offsets follow the five order bytes directly: 0xC0 + 5 = 0xC5,
  // and four bytes later, at 0xC9, the second sample's. They count from the start of the file.
  const uint32_t sample = U32(b, 0xC5);
  EXPECT_EQ(std::string(b.begin() + sample, b.begin() + sample + 4), "IMPS");
  EXPECT_EQ(b[sample + 0x12], 0x01 | 0x10) << "data, 8-bit, loop";
  EXPECT_EQ(b[sample + 0x13], 48);
  EXPECT_EQ(b[sample + 0x2E] & 1, 1) << "signed";
  // The high bit switches the sample's own pan on; the low bits hold the pan, 20.
  EXPECT_EQ(b[sample + 0x2F], 0x80 | 20);
  EXPECT_EQ(U32(b, sample + 0x30), 64u);
  EXPECT_EQ(U32(b, sample + 0x34), 16u);
  EXPECT_EQ(U32(b, sample + 0x38), 64u);
  EXPECT_EQ(U32(b, sample + 0x3C), 16000u);
  const uint32_t data = U32(b, sample + 0x48);
  EXPECT_EQ(int8_t(b[data]), 90);
  EXPECT_EQ(int8_t(b[data + 63]), -90);
  const uint32_t second = U32(b, 0xC9);
  EXPECT_EQ(b[second + 0x12], 0x01 | 0x02) << "data, 16-bit, no loop";
  // Two bytes into the data is frame 1, so a wrong byte order or frame width would not give
  // -14940.
  EXPECT_EQ(int16_t(U16(b, U32(b, second + 0x48) + 2)), 60 - 15000) << "the second frame";
}

// libopenmpt reads back every cell of every pattern as it was written.
TEST(ItWriter, PatternsReadBackCellForCell) {
  const Module m = TestModule();
  openmpt::module mod = Open(WriteIt(m));
  EXPECT_EQ(mod.get_metadata("type"), "it");
  ASSERT_EQ(mod.get_num_patterns(), 3);
  ASSERT_EQ(mod.get_num_samples(), 2);
  // Four, not the five in the header: the end marker is not counted.
  ASSERT_EQ(mod.get_num_orders(), 4);
  EXPECT_EQ(mod.get_order_pattern(3), 2);
  EXPECT_EQ(mod.get_current_speed(), 5);
  EXPECT_EQ(mod.get_current_tempo(), 150);
  int checked = 0;
  for (int n = 0; n < 3; ++n) {
    const Pattern& p = m.Patterns[size_t(n)];
    ASSERT_EQ(mod.get_pattern_num_rows(n), p.Rows);
    for (int row = 0; row < p.Rows; ++row) {
      for (int ch = 0; ch < p.Channels; ++ch) {
        const Cell& c = p.At(row, ch);
        SCOPED_TRACE(testing::Message() << "pattern " << n << " row " << row << " channel " << ch);
        const int note = mod.get_pattern_row_channel_command(n, row, ch, openmpt::module::command_note);
        // An empty cell reads as 0 and a cut as 254; the written note 48 comes back as 49.
        if (c.Note == kNoNote) EXPECT_EQ(note, 0);
        else if (c.Note == kNoteCut) EXPECT_EQ(note, 254);
        else EXPECT_EQ(note, c.Note + 1) << "libopenmpt counts notes from 1";
        EXPECT_EQ(mod.get_pattern_row_channel_command(n, row, ch, openmpt::module::command_instrument), c.Sample);
        const int volume = mod.get_pattern_row_channel_command(n, row, ch, openmpt::module::command_volume);
        if (c.Volume == kNoVolume) EXPECT_EQ(volume, 0);
        else EXPECT_EQ(volume, c.Volume >= 128 ? c.Volume - 128 : c.Volume);
        EXPECT_EQ(mod.get_pattern_row_channel_command(n, row, ch, openmpt::module::command_parameter),
                  c.EffectParam);
        ++checked;
      }
    }
  }
  // 144 rows of 3 channels make 432 cells, proof that the loops covered every pattern in full.
  EXPECT_EQ(checked, (32 + 48 + 64) * 3);
  // The song lasts its rows: (32 + 48 + 32 + 64) rows of 5 x 2.5 / 150 s.
  EXPECT_NEAR(mod.get_duration_seconds(), (32 + 48 + 32 + 64) * 5 * 2.5 / 150, 1e-6);
}

// Channel pan and volume, sample default volume and the 8-bit loop, heard in the output: the looped
// 8-bit square (90 / 128) at default volume 48 on channel 1, panned fully right at volume 50.
TEST(ItWriter, PanVolumeAndLoopsReachTheOutput) {
  Module m;
  m.MixVolume = 128;
  m.ChannelPan[0] = 64;
  m.ChannelVolume[0] = 50;
  Sample s = TestModule().Samples[0];
  // No pan of its own, so the channel's full right applies instead of the sample's 20.
  s.DefaultPan = -1;
  // Equal to the output rate, so C5 advances one sample frame per output frame and no resampling
  // blurs the levels.
  s.C5Speed = 44100;
  m.Samples = {s};
  Pattern p(32, 1);
  // Sample numbers count from 1. No volume is given, so the sample's default of 48 applies.
  p.At(0, 0) = Cell{kNoteC5, 1};
  m.Patterns.push_back(p);
  m.Orders = {0};
  auto stream = platform::ModuleStream::Load(WriteIt(m), false, 44100, {1, 0});
  ASSERT_TRUE(stream);
  std::vector<float> out(2 * 44100);
  ASSERT_EQ(stream->Render(out.data(), 44100), 44100u);
  // About 0.412: 0.703 for the wave, times 0.75 for the sample's volume, times 0.781 for the
  // channel's.
  const float expected = 90.0f / 128 * 48 / 64 * 50 / 64;
  // Frame 0 is in the positive half and frame 40 in the negative, hence the fabs. The sample has
  // only 64 frames, so sound at 44000 can come only from the loop.
  for (size_t frame : {size_t(0), size_t(40), size_t(44000)}) {
    EXPECT_EQ(out[2 * frame], 0.0f) << frame;
    EXPECT_NEAR(std::fabs(out[2 * frame + 1]), expected, 1e-6) << "frame " << frame << ", past the sample's end";
  }
}

TEST(ItWriter, Openmpt123IdentifiesImpulseTracker) {
  if (std::system("command -v openmpt123 >/dev/null 2>&1") != 0) GTEST_SKIP() << "openmpt123 is not installed";
  TempDir dir;
  const std::string file = dir.Write("test.it", WriteIt(TestModule()));
  const std::string info = dir.File("info.txt");
  // Error output joins the same file, so a failed match prints all the program said.
  ASSERT_EQ(std::system(("openmpt123 --info '" + file + "' >'" + info + "' 2>&1").c_str()), 0);
  std::ifstream in(info);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Impulse Tracker"), std::string::npos) << text;
}
