// The inner loops of the two-pass resample (TwoPassResample in MipmapChain.cpp), one table per
// instruction set. Every table gives the same bits: each value goes through the same operations in the
// same order, only more of them at a time.
#pragma once
#include <cstddef>
#include <cstdint>

namespace textures {

// An output column's terms in the horizontal pass: from input pixel First on, weight Low, then 1 for each
// pixel between, then High for the last (at First + 1 where the span has two terms; 0 where it has one).
struct ColumnTaps {
  int32_t First;
  float Low, High;
};

struct ResampleKernels {
  // out[i] := float(top[i] * TopWeight + bottom[i] * BottomWeight + (middle ? middle[i] << MiddleShift : 0))
  // * scale for i < bytes, the sum in 32-bit integers; weights packs BottomWeight (high 16 bits) and
  // TopWeight (low 16), each at most 2^14.
  void (*VerticalSums)(const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, size_t bytes,
                       uint32_t weights, int middleShift, float scale, float* out);
  // For 4-byte pixels whose columns have at most two terms: output pixel x gets, per channel,
  // truncate((sums[4 * First + c] * Low + sums[4 * (First + 1) + c] * High) / area) saturated to a byte,
  // for x < outWidth. sums holds 4 floats past the last pixel a column reads.
  void (*TwoTermRgbaRow)(const float* sums, const ColumnTaps* taps, size_t outWidth, float area, uint8_t* dst);
};

// Baseline x86-64 (SSE2) code; runs everywhere.
const ResampleKernels& BaselineResampleKernels();
// AVX2 code, or null when this processor or its operating system does not offer AVX2.
const ResampleKernels* Avx2ResampleKernels();
// The fastest of the above for this processor.
const ResampleKernels& BestResampleKernels();

}  // namespace textures
