// The resample's loops for AVX2 (built with -mavx2 -mno-fma: no fused multiply-add, so every product is
// rounded before its sum, as in the baseline loops). Twice as many values per instruction, each through
// the baseline's operations.
#include <immintrin.h>

#include <cstring>

#include "textures/ResampleKernels.h"

namespace textures {
namespace ResampleKernelsAvx2 {
namespace {

void VerticalSums(const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, size_t bytes, uint32_t weights,
                  int middleShift, float scale, float* out) {
  const __m256i weightPair = _mm256_set1_epi32(int32_t(weights));
  const __m256i zero = _mm256_setzero_si256();
  const __m256 scaleLanes = _mm256_set1_ps(scale);
  const __m128i shift = _mm_cvtsi32_si128(middleShift);
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    // 16 bytes as 16-bit numbers; the unpacks pair top and bottom bytes within each 128-bit half, so
    // `low` holds bytes 0-3 and 8-11, `high` bytes 4-7 and 12-15.
    const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i)));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i)));
    __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(t, b), weightPair);
    __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(t, b), weightPair);
    if (middle) {
      const __m256i m = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(middle + i)));
      low = _mm256_add_epi32(low, _mm256_sll_epi32(_mm256_unpacklo_epi16(m, zero), shift));
      high = _mm256_add_epi32(high, _mm256_sll_epi32(_mm256_unpackhi_epi16(m, zero), shift));
    }
    const __m256 lowFloats = _mm256_mul_ps(_mm256_cvtepi32_ps(low), scaleLanes);
    const __m256 highFloats = _mm256_mul_ps(_mm256_cvtepi32_ps(high), scaleLanes);
    _mm256_storeu_ps(out + i, _mm256_permute2f128_ps(lowFloats, highFloats, 0x20));      // bytes 0-7
    _mm256_storeu_ps(out + i + 8, _mm256_permute2f128_ps(lowFloats, highFloats, 0x31));  // bytes 8-15
  }
  if (i < bytes)
    BaselineResampleKernels().VerticalSums(top + i, middle ? middle + i : nullptr, bottom + i, bytes - i, weights,
                                           middleShift, scale, out + i);
}

// Two output pixels at a time: the low 128-bit half for pixel x, the high one for x + 1.
void TwoTermRgbaRow(const float* sums, const ColumnTaps* taps, size_t outWidth, float area, uint8_t* dst) {
  const __m256 areaLanes = _mm256_set1_ps(area);
  const auto pair = [](const float* a, const float* b) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
  };
  const auto weights = [](float a, float b) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(a)), _mm_set1_ps(b), 1);
  };
  size_t x = 0;
  for (; x + 2 <= outWidth; x += 2, dst += 8) {
    const float* left = sums + size_t(taps[x].First) * 4;
    const float* right = sums + size_t(taps[x + 1].First) * 4;
    const __m256 lows = _mm256_mul_ps(pair(left, right), weights(taps[x].Low, taps[x + 1].Low));
    const __m256 highs = _mm256_mul_ps(pair(left + 4, right + 4), weights(taps[x].High, taps[x + 1].High));
    const __m256i words = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_add_ps(lows, highs), areaLanes));
    const __m128i halves = _mm_packs_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(halves, halves));
  }
  if (x < outWidth) BaselineResampleKernels().TwoTermRgbaRow(sums, taps + x, outWidth - x, area, dst);
}

}  // namespace

extern const ResampleKernels Table;
const ResampleKernels Table{VerticalSums, TwoTermRgbaRow};

}  // namespace ResampleKernelsAvx2
}  // namespace textures
