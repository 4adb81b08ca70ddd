// The resample's loops for baseline x86-64 (SSE2), and the choice of loops for this processor.
#include "textures/ResampleKernels.h"

#include <emmintrin.h>

#include <cstring>

namespace textures {

#if defined(DARORAD_AVX2_KERNELS)
namespace ResampleKernelsAvx2 {
// A const object at namespace scope is local to its source file unless declared extern, so this
// declaration is what lets the table be reached from here.
extern const ResampleKernels Table;
}
#endif

namespace {

// Handles 16 bytes per round and the remainder one by one. Both ways form the exact integer sum
// first and then do one conversion and one multiplication, so a value does not depend on which
// loop produced it.
void VerticalSums(const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, size_t bytes, uint32_t weights,
                  int middleShift, float scale, float* out) {
  // Each 32-bit lane: a top and a bottom byte, as 16-bit numbers, times their weights and added.
  const __m128i weightPair = _mm_set1_epi32(int32_t(weights));
  // Interleaving bytes with zero widens them to unsigned 16-bit numbers.
  const __m128i zero = _mm_setzero_si128();
  const __m128 scaleLanes = _mm_set1_ps(scale);
  const __m128i shift = _mm_cvtsi32_si128(middleShift);
  const auto store = [&](float* at, __m128i value) {
    _mm_storeu_ps(at, _mm_mul_ps(_mm_cvtepi32_ps(value), scaleLanes));
  };
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
    const __m128i tLow = _mm_unpacklo_epi8(t, zero), tHigh = _mm_unpackhi_epi8(t, zero);
    const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
    // Each pair has the top byte in its low half and the bottom byte in its high half, matching
    // the packed weights. With weights 3 and 1, bytes 10 and 20 give 10 * 3 + 20 * 1 = 50. The
    // multiplication is signed, which the weight limit of 2^14 allows for, and two products reach
    // at most 2 * 255 * 16384 = 8355840.
    __m128i sums[4] = {_mm_madd_epi16(_mm_unpacklo_epi16(tLow, bLow), weightPair),
                       _mm_madd_epi16(_mm_unpackhi_epi16(tLow, bLow), weightPair),
                       _mm_madd_epi16(_mm_unpacklo_epi16(tHigh, bHigh), weightPair),
                       _mm_madd_epi16(_mm_unpackhi_epi16(tHigh, bHigh), weightPair)};
    if (middle) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(middle + i));
      const __m128i mLow = _mm_unpacklo_epi8(m, zero), mHigh = _mm_unpackhi_epi8(m, zero);
      // The middle bytes are widened to 32 bits before the shift, so no bits are lost at a 16-bit
      // boundary, and they fall in the same lane order as the sums.
      sums[0] = _mm_add_epi32(sums[0], _mm_sll_epi32(_mm_unpacklo_epi16(mLow, zero), shift));
      sums[1] = _mm_add_epi32(sums[1], _mm_sll_epi32(_mm_unpackhi_epi16(mLow, zero), shift));
      sums[2] = _mm_add_epi32(sums[2], _mm_sll_epi32(_mm_unpacklo_epi16(mHigh, zero), shift));
      sums[3] = _mm_add_epi32(sums[3], _mm_sll_epi32(_mm_unpackhi_epi16(mHigh, zero), shift));
    }
    for (int k = 0; k < 4; ++k) store(out + i + 4 * size_t(k), sums[k]);
  }
  const int32_t topWeight = int32_t(weights & 0xffff), bottomWeight = int32_t(weights >> 16);
  for (; i < bytes; ++i) {
    const int32_t value = top[i] * topWeight + bottom[i] * bottomWeight + (middle ? middle[i] << middleShift : 0);
    out[i] = float(value) * scale;
  }
}

void TwoTermRgbaRow(const float* sums, const ColumnTaps* taps, size_t outWidth, float area, uint8_t* dst) {
  const __m128 areaLanes = _mm_set1_ps(area);
  for (size_t x = 0; x < outWidth; ++x, dst += 4) {
    const float* first = sums + size_t(taps[x].First) * 4;
    // The second pixel is loaded even for a one-term column, where a High of 0 cancels it; that is
    // why sums must have four readable floats beyond the last pixel used.
    const __m128 total = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(first), _mm_set1_ps(taps[x].Low)),
                                    _mm_mul_ps(_mm_loadu_ps(first + 4), _mm_set1_ps(taps[x].High)));
    // Truncated, as GLU's conversion to a byte; rounding in the sums may overshoot 255 by a hair, never
    // by a whole unit, and the packing saturates it to 255.
    const __m128i words = _mm_cvttps_epi32(_mm_div_ps(total, areaLanes));
    // Packs to signed 16-bit and then to unsigned 8-bit values, so 256 becomes 255. The input is
    // duplicated to fill the register, and only the low four bytes are kept.
    const __m128i halves = _mm_packs_epi32(words, words);
    const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
    std::memcpy(dst, &bytes, 4);
  }
}

// The initialisers follow the field order of ResampleKernels.
const ResampleKernels kBaseline{VerticalSums, TwoTermRgbaRow};

}  // namespace

const ResampleKernels& BaselineResampleKernels() { return kBaseline; }

const ResampleKernels* Avx2ResampleKernels() {
#if defined(DARORAD_AVX2_KERNELS)
  // The processor is asked once, on the first call; initialisation of a local static is
  // thread-safe, so decoding threads may race to get here.
  static const bool offered = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return offered ? &ResampleKernelsAvx2::Table : nullptr;
#else
  return nullptr;
#endif
}

// A build without the AVX2 loops takes the same path as a processor without them, since both give
// null here.
const ResampleKernels& BestResampleKernels() {
  const ResampleKernels* avx2 = Avx2ResampleKernels();
  return avx2 ? *avx2 : BaselineResampleKernels();
}

}  // namespace textures
