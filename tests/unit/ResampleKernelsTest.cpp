#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "textures/ResampleKernels.h"

using textures::ColumnTaps;
using textures::ResampleKernels;

namespace {

const ResampleKernels& Baseline() { return textures::BaselineResampleKernels(); }

}  // namespace

// The AVX2 sums of input rows are the baseline's, float for float: rows with and without a middle row,
// lengths on both sides of the 16-byte steps, top and bottom weights up to 2^14 and every shift.
TEST(ResampleKernels, Avx2VerticalSumsAreTheBaselines) {
  const ResampleKernels* avx2 = textures::Avx2ResampleKernels();
  if (!avx2) GTEST_SKIP() << "this processor does not offer AVX2";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255), weight(0, 1 << 14), shift(0, 14);
  for (size_t bytes : {1u, 15u, 16u, 17u, 31u, 48u, 63u, 16000u}) {
    for (bool withMiddle : {false, true}) {
      std::vector<uint8_t> top(bytes), middle(bytes), bottom(bytes);
      for (std::vector<uint8_t>* row : {&top, &middle, &bottom})
        for (uint8_t& value : *row) value = uint8_t(byte(random));
      const uint32_t drawn = uint32_t(weight(random)) << 16 | uint32_t(weight(random));
      for (const uint32_t weights : {0u, uint32_t(1 << 14) << 16 | (1 << 14), drawn}) {
        const int digits = shift(random);
        const float scale = float(std::ldexp(1.0, -digits));
        std::vector<float> expected(bytes, -1), got(bytes, -2);
        const uint8_t* m = withMiddle ? middle.data() : nullptr;
        Baseline().VerticalSums(top.data(), m, bottom.data(), bytes, weights, digits, scale, expected.data());
        avx2->VerticalSums(top.data(), m, bottom.data(), bytes, weights, digits, scale, got.data());
        ASSERT_EQ(std::memcmp(got.data(), expected.data(), bytes * sizeof(float)), 0)
            << bytes << " bytes, middle " << withMiddle << ", weights " << weights << ", shift " << digits;
      }
    }
  }
}

// The AVX2 pixels of two-term columns are the baseline's, byte for byte: odd and even widths, taps and
// weights at random, sums that truncate to every byte and some past both ends of the byte's range (the
// packing saturates them alike).
TEST(ResampleKernels, Avx2TwoTermRowsAreTheBaselines) {
  const ResampleKernels* avx2 = textures::Avx2ResampleKernels();
  if (!avx2) GTEST_SKIP() << "this processor does not offer AVX2";
  std::mt19937 random(11);
  std::uniform_real_distribution<float> sum(-20.0f, 600.0f), share(0.0f, 1.0f);
  for (size_t outWidth : {1u, 2u, 3u, 7u, 4096u}) {
    const size_t inWidth = outWidth + 3;
    std::vector<float> sums(inWidth * 4 + 8);
    for (float& s : sums) s = sum(random);
    std::vector<ColumnTaps> taps(outWidth);
    std::uniform_int_distribution<int32_t> first(0, int32_t(inWidth) - 1);
    for (ColumnTaps& t : taps) t = {first(random), share(random), share(random)};
    const float area = 1.0f + share(random);
    std::vector<uint8_t> expected(outWidth * 4, 1), got(outWidth * 4, 2);
    Baseline().TwoTermRgbaRow(sums.data(), taps.data(), outWidth, area, expected.data());
    avx2->TwoTermRgbaRow(sums.data(), taps.data(), outWidth, area, got.data());
    EXPECT_EQ(got, expected) << outWidth << " pixels";
  }
}
