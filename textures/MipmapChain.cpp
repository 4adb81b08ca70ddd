#include "textures/MipmapChain.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <utility>

#include "textures/DecodeLimits.h"
#include "textures/ResampleKernels.h"

namespace textures {

namespace {

// A side rounded to a power of two by its two leading bits: 1 stays 1, 2 and 3 give 2 and 4, 5 gives 4.
uint64_t NearestPowerOfTwo(uint32_t side) {
  uint64_t power = 1;
  while (side != 1 && side != 3) {
    side >>= 1;
    power *= 2;
  }
  return side == 3 ? power * 4 : power;
}

int LevelCount(MipmapSize base) {
  int count = 1;
  for (uint32_t side = std::max(base.Width, base.Height); side > 1; side /= 2) ++count;
  return count;
}

// Where one output pixel takes its input from along one axis: from Low to High in input pixels, each
// held as an integer part and a fraction. The fractions come from stepping by in/out in float, as GLU
// does; since out is a power of two they are exact. A fraction may be 1.0 (then the next pixel
// contributes nothing), and on an axis whose ratio is a whole number High may be the side's length
// with a fraction of 0.
struct Span {
  int32_t LowInt = 0;
  int32_t HighInt = 0;
  int32_t HighRead = 0;  // HighInt, or the last pixel where HighInt is past it (its weight is then 0)
  float LowWeight = 0;   // 1 - low fraction: share of the pixel at LowInt when the span covers several
  float HighWeight = 0;  // high fraction: share of the pixel at HighInt when the span covers several
  float OneWeight = 0;   // high - low fraction: share of the single pixel when LowInt == HighInt
};

struct Axis {
  float Ratio = 0;  // input pixels per output pixel
  std::vector<Span> Spans;
};

// The spans of out output pixels over in input pixels. clampHigh reproduces GLU's guard on the row
// axis: a high end at or past the last row is pulled back to the last row before it is used (and stays
// pulled back for the rows after it). With a whole-number ratio that leaves the last output row with
// no weight at all, hence black; GLU's pictures have that row, so ours do too.
Axis MakeAxis(uint32_t in, uint32_t out, bool clampHigh) {
  Axis axis;
  axis.Ratio = float(in) / float(out);
  const int32_t ratioInt = int32_t(std::floor(axis.Ratio));
  const float ratioFrac = axis.Ratio - float(ratioInt);
  int32_t lowInt = 0, highInt = ratioInt;
  float lowFrac = 0, highFrac = ratioFrac;
  axis.Spans.resize(out);
  for (Span& span : axis.Spans) {
    if (clampHigh && highInt >= int32_t(in)) highInt = int32_t(in) - 1;
    span.LowInt = lowInt;
    span.HighInt = highInt;
    span.HighRead = std::min(highInt, int32_t(in) - 1);
    span.LowWeight = 1 - lowFrac;
    span.HighWeight = highFrac;
    span.OneWeight = highFrac - lowFrac;
    assert(span.HighRead == highInt || highFrac == 0);
    lowInt = highInt;
    lowFrac = highFrac;
    highInt += ratioInt;
    highFrac += ratioFrac;
    if (highFrac > 1) {
      highFrac -= 1;
      ++highInt;
    }
  }
  return axis;
}

// One float lane per channel (the fourth unused for 3-byte pixels). Each lane does exactly the float
// operations of a sum over one channel, so the results are those of summing channel by channel.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

// Bytes to float lanes by widening with zeros (SSE2, the x86-64 baseline), as exact as any conversion.
template <int C>
inline Float4 LoadPixel(const uint8_t* p) {
  int32_t word;
  if constexpr (C == 4) {
    std::memcpy(&word, p, 4);
  } else {
    word = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
  return Float4(_mm_cvtepi32_ps(lanes));
}

// Four lane values of 0..255 to bytes.
inline uint32_t PackBytes(Int4 value) {
  const __m128i words = _mm_packs_epi32(__m128i(value), __m128i(value));
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

template <int C>
inline void AddPixel(Float4& total, const uint8_t* p, float weight) {
  total += LoadPixel<C>(p) * weight;
}

// The pixel at byte offset in the picture from src to end, or its last pixel where offset is past it
// (only for pictures far narrower than the ratio on their row axis).
template <int C>
inline const uint8_t* ClampedPixel(const uint8_t* src, const uint8_t* end, size_t offset) {
  return std::min(src + offset, end - C);
}

// Area-weighted box filter from in to out (out a power of two on both sides), summing each output
// pixel's terms in float in the order GLU sums them (top row, bottom row, the left and right columns
// between them, then the inner pixels) so that the truncated results are GLU's to the bit.
template <int C>
void ResampleBox(const uint8_t* src, MipmapSize in, uint8_t* dst, const Axis& columns, const Axis& rows) {
  const float area = columns.Ratio * rows.Ratio;
  const size_t stride = size_t(in.Width) * C;
  const uint8_t* end = src + stride * in.Height;
  for (const Span& r : rows.Spans) {
    if ((&r - rows.Spans.data()) % 64 == 0) textures::DecodeCheckpoint();
    const uint8_t* top = src + size_t(r.LowInt) * stride;
    const uint8_t* bottom = src + size_t(r.HighRead) * stride;
    const bool tallSpan = r.HighInt > r.LowInt;
    for (const Span& c : columns.Spans) {
      Float4 total = {0, 0, 0, 0};
      const bool wideSpan = c.HighInt > c.LowInt;
      if (tallSpan && wideSpan) {
        AddPixel<C>(total, top + size_t(c.LowInt) * C, r.LowWeight * c.LowWeight);
        for (int32_t x = c.LowInt + 1; x < c.HighInt; ++x) AddPixel<C>(total, top + size_t(x) * C, r.LowWeight);
        AddPixel<C>(total, top + size_t(c.HighRead) * C, r.LowWeight * c.HighWeight);
        AddPixel<C>(total, bottom + size_t(c.LowInt) * C, r.HighWeight * c.LowWeight);
        for (int32_t x = c.LowInt + 1; x < c.HighInt; ++x)
          AddPixel<C>(total, bottom + size_t(x) * C, r.HighWeight);
        AddPixel<C>(total, bottom + size_t(c.HighRead) * C, r.HighWeight * c.HighWeight);
        // GLU's left and right columns move one pixel to the right with each row between top and bottom
        // (reading on into the next row past the right edge): only spans over 3 rows or more, from a
        // ratio of 2 or more on the row axis, have such a second row.
        for (int32_t y = r.LowInt + 1, drift = 0; y < r.HighInt; ++y, ++drift) {
          const uint8_t* left = ClampedPixel<C>(src, end, size_t(y) * stride + size_t(c.LowInt + drift) * C);
          const uint8_t* right = c.HighWeight == 0
                                     ? left
                                     : ClampedPixel<C>(src, end, size_t(y) * stride + size_t(c.HighInt + drift) * C);
          total += LoadPixel<C>(left) * c.LowWeight + LoadPixel<C>(right) * c.HighWeight;
        }
        for (int32_t y = r.LowInt + 1; y < r.HighInt; ++y) {
          const uint8_t* row = src + size_t(y) * stride;
          for (int32_t x = c.LowInt + 1; x < c.HighInt; ++x)
            total += LoadPixel<C>(row + size_t(x) * C);
        }
      } else if (tallSpan) {
        const uint8_t* p = top + size_t(c.LowInt) * C;
        AddPixel<C>(total, p, r.LowWeight * c.OneWeight);
        for (int32_t y = r.LowInt + 1; y < r.HighInt; ++y) AddPixel<C>(total, p += stride, c.OneWeight);
        AddPixel<C>(total, bottom + size_t(c.LowInt) * C, c.OneWeight * r.HighWeight);
      } else if (wideSpan) {
        AddPixel<C>(total, top + size_t(c.LowInt) * C, c.LowWeight * r.OneWeight);
        for (int32_t x = c.LowInt + 1; x < c.HighInt; ++x) AddPixel<C>(total, top + size_t(x) * C, r.OneWeight);
        AddPixel<C>(total, top + size_t(c.HighRead) * C, r.OneWeight * c.HighWeight);
      } else {
        AddPixel<C>(total, top + size_t(c.LowInt) * C, r.OneWeight * c.OneWeight);
      }
      // Truncated, as GLU's conversion to a byte; rounding in the sums may overshoot 255 by a hair,
      // never by a whole unit.
      Int4 value = __builtin_convertvector(total / area, Int4);
      value = value < 255 ? value : 255;
      const uint32_t bytes = PackBytes(value);
      std::memcpy(dst, &bytes, C);
      dst += C;
    }
  }
}

// The largest total of the weights of one span of axis.
float LargestWeightTotal(const Axis& axis) {
  float largest = 0;
  for (const Span& span : axis.Spans)
    largest = std::max(largest, span.HighInt > span.LowInt
                                    ? span.LowWeight + float(span.HighInt - span.LowInt - 1) + span.HighWeight
                                    : span.OneWeight);
  return largest;
}

// How many binary fraction digits ratio has: every weight of its axis is a multiple of 2^-digits. More
// than 24 when it has more than a float can hold.
int FractionDigits(float ratio) {
  int digits = 0;
  for (double scaled = ratio; scaled != std::floor(scaled) && digits <= 24; scaled *= 2) ++digits;
  return digits;
}

// Whether ResampleBox's sums may be taken in any order: every term and every partial sum is a multiple
// of 2^-(fx + fy) (the axes' fraction digits) below 2^24 of those steps, so each float sum is exact, and
// no row span is tall enough for GLU's drifting columns to move (they move from the second row between
// a span's top and bottom rows on).
bool BoxSumsExact(const Axis& columns, const Axis& rows) {
  const int digits = FractionDigits(columns.Ratio) + FractionDigits(rows.Ratio);
  if (digits > 24) return false;
  for (const Span& span : rows.Spans)
    if (span.HighInt - span.LowInt > 2) return false;
  const double largest = 255.0 * LargestWeightTotal(columns) * LargestWeightTotal(rows) * std::ldexp(1.0, digits);
  return largest < std::ldexp(1.0, 24);
}

// The middle row of a span over three rows, or -1.
int32_t MiddleRow(const Span& r) { return r.HighInt > r.LowInt && r.HighInt - r.LowInt == 2 ? r.LowInt + 1 : -1; }

// The two passes of ResampleBox where BoxSumsExact holds: every term and partial sum is then exact in
// float, so any order and any exact arithmetic give GLU's sums. An output row is made in two steps:
// the input rows under it are summed per input pixel and channel (the vertical pass, in integers with
// the row weights scaled by 2^digits, then scaled back), and those sums per output column (the
// horizontal pass, in float), divided by the area and truncated as GLU does.
class TwoPassResample {
 public:
  TwoPassResample(const Axis& columns, const Axis& rows, uint32_t inWidth, int bytesPerPixel)
      : columns_(columns), rows_(rows), rowBytes_(size_t(inWidth) * bytesPerPixel),
        area_(columns.Ratio * rows.Ratio) {
    const int digits = FractionDigits(rows.Ratio);
    rowScale_ = float(std::ldexp(1.0, -digits));
    integerRows_ = digits <= kMostDigits;
    if (integerRows_) {
      middleShift_ = digits;
      for (const Span& r : rows.Spans) {
        const bool tall = r.HighInt > r.LowInt;
        rowWeights_.push_back(uint32_t(ScaledWeight(tall ? r.HighWeight : 0, digits)) << 16 |
                              ScaledWeight(tall ? r.LowWeight : r.OneWeight, digits));
      }
    }
    twoTaps_ = true;
    for (const Span& c : columns.Spans) {
      if (c.HighInt - c.LowInt > 1) twoTaps_ = false;
      const bool wide = c.HighInt > c.LowInt;
      // A high end past the last pixel has no weight; the pixel read for it is the zero past the row.
      assert(!wide || c.HighInt < int32_t(inWidth) || c.HighWeight == 0);
      taps_.push_back({c.LowInt, wide ? c.LowWeight : c.OneWeight, wide ? c.HighWeight : 0});
    }
    // Room for a four-lane read at the last pixel's first channel, and for the pixel past the row.
    sums_.assign(rowBytes_ + 2 * 4, 0);
  }

  // Output row `index` of the rows axis from the input rows it spans: top (its LowInt), middle (only
  // for a span over three rows, else nullptr) and bottom (its HighRead; top again for a single row).
  // dst: its outWidth pixels; the byte after them may be written as well unless lastInBuffer.
  template <int C>
  void OutputRow(size_t index, const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, uint8_t* dst,
                 bool lastInBuffer) {
    VerticalSums(index, top, middle, bottom);
    HorizontalSums<C>(dst, lastInBuffer);
  }

 private:
  static constexpr int kMostDigits = 14;  // a weight of 1 scaled by 2^14 still fits a signed 16-bit lane

  static uint16_t ScaledWeight(float weight, int digits) {
    const double value = std::ldexp(double(weight), digits);
    assert(value == std::floor(value) && value >= 0 && value <= std::ldexp(1.0, kMostDigits));
    return uint16_t(value);
  }

  // sums_[i] for each byte i of an input row: top's byte times its weight, plus middle's, plus bottom's
  // times its weight.
  void VerticalSums(size_t index, const uint8_t* top, const uint8_t* middle, const uint8_t* bottom) {
    const Span& r = rows_.Spans[index];
    float* out = sums_.data();
    if (!integerRows_) {
      const bool tall = r.HighInt > r.LowInt;
      for (size_t i = 0; i < rowBytes_; ++i) {
        float total = tall ? float(top[i]) * r.LowWeight : float(top[i]) * r.OneWeight;
        if (middle) total += float(middle[i]);
        if (tall) total += float(bottom[i]) * r.HighWeight;
        out[i] = total;
      }
      return;
    }
    kernels_.VerticalSums(top, middle, bottom, rowBytes_, rowWeights_[index], middleShift_, rowScale_, out);
  }

  // The pixel at x of sums as four lanes (for 3-byte pixels the fourth is the next pixel's first
  // channel, computed along and never stored).
  template <int C>
  static Float4 SumsAt(const float* sums, int32_t x) {
    return Float4(_mm_loadu_ps(sums + size_t(x) * C));
  }

  template <int C>
  void HorizontalSums(uint8_t* dst, bool lastInBuffer) const {
    if (twoTaps_)
      HorizontalTaps<C, true>(dst, lastInBuffer);
    else
      HorizontalTaps<C, false>(dst, lastInBuffer);
  }

  template <int C, bool TwoTaps>
  void HorizontalTaps(uint8_t* dst, bool lastInBuffer) const {
    const float* sums = sums_.data();
    const ColumnTaps* taps = taps_.data();
    const Span* spans = columns_.Spans.data();
    const float area = area_;
    // Output pixels whose fourth byte may be written along: all of them for 4-byte pixels.
    const size_t outWidth = taps_.size(), wholeWords = C == 4 || !lastInBuffer ? outWidth : outWidth - 1;
    if constexpr (C == 4 && TwoTaps) {
      kernels_.TwoTermRgbaRow(sums, taps, outWidth, area, dst);
      return;
    }
    for (size_t x = 0; x < outWidth; ++x, dst += C) {
      Float4 total = SumsAt<C>(sums, taps[x].First) * taps[x].Low;
      if constexpr (TwoTaps) {
        total += SumsAt<C>(sums, taps[x].First + 1) * taps[x].High;
      } else {
        const Span& span = spans[x];
        for (int32_t between = span.LowInt + 1; between < span.HighInt; ++between) total += SumsAt<C>(sums, between);
        if (span.HighInt > span.LowInt) total += SumsAt<C>(sums, span.HighInt) * taps[x].High;
      }
      // Truncated, as GLU's conversion to a byte; rounding in the sums may overshoot 255 by a hair, never
      // by a whole unit, and the packing saturates it to 255.
      const uint32_t bytes = PackBytes(__builtin_convertvector(total / area, Int4));
      if (x < wholeWords)
        std::memcpy(dst, &bytes, 4);
      else
        std::memcpy(dst, &bytes, 3);
    }
  }

  const ResampleKernels& kernels_ = BestResampleKernels();
  const Axis& columns_;
  const Axis& rows_;
  size_t rowBytes_;
  float area_;
  bool integerRows_ = false;  // false: a row weight has too many fraction digits for 16 bits
  bool twoTaps_ = false;      // every output column has at most two terms
  int middleShift_ = 0;
  float rowScale_ = 1;
  std::vector<uint32_t> rowWeights_;  // per output row: the bottom weight scaled, high 16 bits; the top, low 16
  std::vector<ColumnTaps> taps_;
  std::vector<float> sums_;  // the vertical pass of one output row: a float per input byte, zeros after
};

// ResampleBox in two passes over a whole picture, where BoxSumsExact holds.
template <int C>
void ResampleBoxSeparable(const uint8_t* src, MipmapSize in, uint8_t* dst, const Axis& columns, const Axis& rows) {
  const size_t stride = size_t(in.Width) * C;
  const size_t outBytes = columns.Spans.size() * C;
  TwoPassResample resample(columns, rows, in.Width, C);
  for (size_t index = 0; index < rows.Spans.size(); ++index) {
    const Span& r = rows.Spans[index];
    const int32_t middle = MiddleRow(r);
    resample.OutputRow<C>(index, src + size_t(r.LowInt) * stride, middle >= 0 ? src + size_t(middle) * stride : nullptr,
                          src + size_t(r.HighRead) * stride, dst, index + 1 == rows.Spans.size());
    dst += outBytes;
  }
}

template <int C>
void Resample(const uint8_t* src, MipmapSize in, uint8_t* dst, MipmapSize out, BoxFilterOrder order) {
  const Axis columns = MakeAxis(in.Width, out.Width, false);
  const Axis rows = MakeAxis(in.Height, out.Height, true);
  if (order == BoxFilterOrder::TwoPasses) {
    assert(BoxSumsExact(columns, rows));
    ResampleBoxSeparable<C>(src, in, dst, columns, rows);
  } else {
    ResampleBox<C>(src, in, dst, columns, rows);
  }
}

void Resample(const PixelBuffer& image, MipmapSize out, BoxFilterOrder order, uint8_t* dst) {
  const MipmapSize in{image.Width, image.Height};
  if (image.BytesPerPixel() == 4)
    Resample<4>(image.Pixels.data(), in, dst, out, order);
  else
    Resample<3>(image.Pixels.data(), in, dst, out, order);
}

// Halves width x height pixels (not both 1) into out: each pixel the rounded mean of a 2 x 2 block,
// or, once a side is 1, the truncated mean of 2 neighbours.
template <int C>
void HalvePixels(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out) {
  if (width == 1 || height == 1) {
    // One row or one column: either way neighbours are consecutive in memory.
    for (uint32_t i = 0; i < std::max(width, height) / 2; ++i, in += 2 * C)
      for (int k = 0; k < C; ++k) *out++ = uint8_t((in[k] + in[C + k]) / 2);
    return;
  }
  const size_t stride = size_t(width) * C;
  for (uint32_t y = 0; y < height / 2; ++y) {
    const uint8_t* upper = in + 2 * y * stride;
    const uint8_t* lower = upper + stride;
    uint32_t x = 0;
    if constexpr (C == 4) {
      // Two output pixels from 16 bytes of each row: the four bytes of a block's channel summed in 16 bits.
      const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
      for (; x + 2 <= width / 2; x += 2, upper += 16, lower += 16, out += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        // Lanes 0-3 of each: the left pixel's channels plus the right one's.
        const __m128i first = _mm_add_epi16(low, _mm_srli_si128(low, 8));
        const __m128i second = _mm_add_epi16(high, _mm_srli_si128(high, 8));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(first, second), two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means, means));
      }
    }
    if constexpr (C == 3) {
      // Two output pixels from 12 bytes of each row, read as 16 while those are inside both rows; their 8
      // bytes written while a later pixel of the row takes the last 2.
      const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
      const __m128i firstPixel = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
      for (; 6 * size_t(x) + 16 <= stride && x + 3 <= width / 2; x += 2, upper += 12, lower += 12, out += 6) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
        // Lanes: the four input pixels' channels, each the sum of its column's two bytes.
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        const __m128i third = _mm_or_si128(_mm_srli_si128(low, 12), _mm_slli_si128(high, 4));  // pixels 2 and 3
        const __m128i left = _mm_add_epi16(low, _mm_srli_si128(low, 6));        // lanes 0-2: pixels 0 + 1
        const __m128i right = _mm_add_epi16(third, _mm_srli_si128(third, 6));  // lanes 0-2: pixels 2 + 3
        const __m128i sums = _mm_or_si128(_mm_and_si128(left, firstPixel), _mm_slli_si128(_mm_and_si128(right, firstPixel), 6));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means, means));
      }
    }
    for (; x < width / 2; ++x, upper += 2 * C, lower += 2 * C)
      for (int k = 0; k < C; ++k) *out++ = uint8_t((upper[k] + upper[C + k] + lower[k] + lower[C + k] + 2) / 4);
  }
}

void Halve(const uint8_t* in, uint32_t width, uint32_t height, uint8_t* out, int bytesPerPixel) {
  if (bytesPerPixel == 4)
    HalvePixels<4>(in, width, height, out);
  else
    HalvePixels<3>(in, width, height, out);
}

// Storage for a level: from the pool when there is one.
std::vector<uint8_t> LevelStorage(size_t bytes, PixelStorePool* pool) {
  if (pool) return pool->Take(bytes);
  return std::vector<uint8_t>(bytes);
}

// The base level resampled from image (whose size differs from base).
MipmapLevel ResampledBase(const PixelBuffer& image, MipmapSize base, PixelStorePool* pool) {
  MipmapLevel level{base.Width, base.Height, LevelStorage(size_t(base.Width) * base.Height * image.BytesPerPixel(), pool)};
  const MipmapSize in{image.Width, image.Height};
  if (image.Width == 2 * base.Width && image.Height == 2 * base.Height) {
    Halve(image.Pixels.data(), image.Width, image.Height, level.Pixels.data(), image.BytesPerPixel());
  } else {
    Resample(image, base, TwoPassBoxFilterExact(in, base) ? BoxFilterOrder::TwoPasses : BoxFilterOrder::GluTerms,
             level.Pixels.data());
  }
  return level;
}

void CheckImage(const PixelBuffer& image, uint32_t maxTextureSize) {
  assert(maxTextureSize > 0);
  assert(image.Width < (1u << 24) && image.Height < (1u << 24));
  assert(image.Pixels.size() == size_t(image.Width) * image.Height * image.BytesPerPixel());
  (void)image;
  (void)maxTextureSize;
}

void AppendLowerLevels(MipmapChain& chain, PixelStorePool* pool) {
  const int bytesPerPixel = chain.Format == GL_RGBA ? 4 : 3;
  while (chain.Levels.back().Width > 1 || chain.Levels.back().Height > 1) {
    textures::DecodeCheckpoint();
    const MipmapLevel& above = chain.Levels.back();
    const uint32_t width = std::max(above.Width / 2, 1u), height = std::max(above.Height / 2, 1u);
    MipmapLevel next{width, height, LevelStorage(size_t(width) * height * bytesPerPixel, pool)};
    Halve(above.Pixels.data(), above.Width, above.Height, next.Pixels.data(), bytesPerPixel);
    chain.Levels.push_back(std::move(next));
  }
}

}  // namespace

bool TwoPassBoxFilterExact(MipmapSize in, MipmapSize out) {
  return BoxSumsExact(MakeAxis(in.Width, out.Width, false), MakeAxis(in.Height, out.Height, true));
}

std::vector<uint8_t> ResampleBoxFilter(const PixelBuffer& image, MipmapSize out, BoxFilterOrder order) {
  std::vector<uint8_t> pixels(size_t(out.Width) * out.Height * image.BytesPerPixel());
  Resample(image, out, order, pixels.data());
  return pixels;
}

MipmapSize MipmapBaseSize(uint32_t width, uint32_t height, uint32_t maxTextureSize) {
  assert(width > 0 && height > 0 && maxTextureSize > 0);
  uint64_t w = NearestPowerOfTwo(width), h = NearestPowerOfTwo(height);
  while (w > maxTextureSize || h > maxTextureSize) {
    w = std::max<uint64_t>(w / 2, 1);
    h = std::max<uint64_t>(h / 2, 1);
  }
  return {uint32_t(w), uint32_t(h)};
}

MipmapChain BuildMipmapChain(const PixelBuffer& image, uint32_t maxTextureSize) {
  CheckImage(image, maxTextureSize);
  MipmapChain chain;
  chain.Format = image.Format;
  if (image.Width == 0 || image.Height == 0) return chain;
  const MipmapSize base = MipmapBaseSize(image.Width, image.Height, maxTextureSize);
  chain.Levels.reserve(LevelCount(base));
  if (base.Width == image.Width && base.Height == image.Height)
    chain.Levels.push_back({base.Width, base.Height, image.Pixels});
  else
    chain.Levels.push_back(ResampledBase(image, base, nullptr));
  AppendLowerLevels(chain, nullptr);
  return chain;
}

MipmapChain BuildMipmapChain(PixelBuffer&& image, uint32_t maxTextureSize, PixelStorePool* pool) {
  CheckImage(image, maxTextureSize);
  MipmapChain chain;
  chain.Format = image.Format;
  if (image.Width > 0 && image.Height > 0) {
    const MipmapSize base = MipmapBaseSize(image.Width, image.Height, maxTextureSize);
    chain.Levels.reserve(LevelCount(base));
    if (base.Width == image.Width && base.Height == image.Height)
      chain.Levels.push_back({base.Width, base.Height, std::move(image.Pixels)});
    else
      chain.Levels.push_back(ResampledBase(image, base, pool));
  }
  if (pool) pool->Give(std::move(image.Pixels));
  image = PixelBuffer{};
  if (!chain.Levels.empty()) AppendLowerLevels(chain, pool);
  return chain;
}

bool StreamedMipmapChain::Streams(uint32_t width, uint32_t height, uint32_t maxTextureSize) {
  if (width == 0 || height == 0) return false;
  const MipmapSize base = MipmapBaseSize(width, height, maxTextureSize);
  return (base.Width != width || base.Height != height) && (base.Width * 2 != width || base.Height * 2 != height) &&
         TwoPassBoxFilterExact({width, height}, base);
}

// The resample and the last two input rows of the strips handed over so far, by row modulo 2: where the
// two passes apply, a row span covers at most three rows, so the output rows still to be made after a
// strip read at most its last two.
struct StreamedMipmapChain::Rows {
  static constexpr int kRows = 2;
  Axis Columns;
  Axis OutRows;
  TwoPassResample Resample;
  size_t RowBytes;
  std::vector<uint8_t> Held;  // kRows rows
  Rows(MipmapSize in, MipmapSize out, int bytesPerPixel)
      : Columns(MakeAxis(in.Width, out.Width, false)),
        OutRows(MakeAxis(in.Height, out.Height, true)),
        Resample(Columns, OutRows, in.Width, bytesPerPixel),
        RowBytes(size_t(in.Width) * bytesPerPixel),
        Held(RowBytes * kRows) {}
  uint8_t* Row(int32_t y) { return Held.data() + size_t(y % kRows) * RowBytes; }
};

StreamedMipmapChain::StreamedMipmapChain(uint32_t width, uint32_t height, uint16_t format, uint32_t maxTextureSize,
                                         PixelStorePool* pool)
    : in_{width, height}, pool_(pool) {
  assert(Streams(width, height, maxTextureSize));
  chain_.Format = format;
  const MipmapSize base = MipmapBaseSize(width, height, maxTextureSize);
  chain_.Levels.reserve(LevelCount(base));
  chain_.Levels.push_back({base.Width, base.Height, LevelStorage(size_t(base.Width) * base.Height * BytesPerPixel(), pool)});
  rows_ = std::make_unique<Rows>(in_, base, BytesPerPixel());
  nextRow_ = int32_t(height) - 1;
  nextOutput_ = int32_t(base.Height) - 1;
}

StreamedMipmapChain::~StreamedMipmapChain() = default;

int StreamedMipmapChain::BytesPerPixel() const { return chain_.Format == GL_RGBA ? 4 : 3; }

template <int C>
void StreamedMipmapChain::Add(uint32_t count, const uint8_t* pixels) {
  MipmapLevel& base = chain_.Levels.front();
  const size_t outBytes = size_t(base.Width) * C;
  const size_t rowBytes = rows_->RowBytes;
  // Input row y: read in place while it is in this strip; above the strip, one of the last rows of the
  // strips before, kept because an output row still to be made may cover it.
  const int32_t first = nextRow_;
  const auto row = [&](int32_t y) -> const uint8_t* {
    return y <= first ? pixels + size_t(first - y) * rowBytes : rows_->Row(y);
  };
  for (uint32_t i = 0; i < count; ++i) {
    assert(nextRow_ >= 0 && "more rows than the picture has");
    const int32_t y = nextRow_--;
    // Rows arrive from the top of the picture, the end of its buffer: an output row is complete once its
    // lowest input row is in. Output rows are made going down, so the row after one in the buffer is
    // already made and the byte past it must stay.
    for (; nextOutput_ >= 0 && rows_->OutRows.Spans[size_t(nextOutput_)].LowInt >= y; --nextOutput_) {
      const Span& r = rows_->OutRows.Spans[size_t(nextOutput_)];
      const int32_t middle = MiddleRow(r);
      rows_->Resample.OutputRow<C>(size_t(nextOutput_), row(r.LowInt), middle >= 0 ? row(middle) : nullptr,
                                   row(r.HighRead), base.Pixels.data() + size_t(nextOutput_) * outBytes, true);
    }
  }
  // The output rows still to be made begin below the strip's last row (those beginning there are made).
  for (int32_t y = nextRow_ + 1; y <= std::min(first, nextRow_ + Rows::kRows); ++y)
    std::memcpy(rows_->Row(y), row(y), rowBytes);
}

void StreamedMipmapChain::AddRows(uint32_t count, const uint8_t* pixels) {
  if (BytesPerPixel() == 4)
    Add<4>(count, pixels);
  else
    Add<3>(count, pixels);
}

MipmapChain StreamedMipmapChain::Finish() {
  assert(nextRow_ == -1 && nextOutput_ == -1 && "every row of the picture is needed first");
  rows_.reset();
  AppendLowerLevels(chain_, pool_);
  return std::move(chain_);
}

}  // namespace textures
