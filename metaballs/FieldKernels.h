// The vector loops of the per-frame pass: the field terms of one ball over the whole lattice, the
// values and outside bits written out, and normals scaled to unit length. One table per instruction
// set; every table gives the same bits, since each lane does the scalar arithmetic of FieldAt,
// operation for operation.
#pragma once
#include <cstdint>

struct TSamplePoint;

struct TFieldKernels {
  // For every lattice point (i, j, k) of a lattice with S points per axis, at storage index
  // i·S² + p with p = j·S + k:
  //   Values[i·S² + p] += float(R2 / ((XSquares[i] + YSquares[p]) + ZSquares[p])),
  // the quotient in double rounded to float once, the sum in float. XSquares has S entries, YSquares and
  // ZSquares S² (one plane).
  void (*AddBallTerms)(const double* XSquares, const double* YSquares, const double* ZSquares, double R2,
                       float* Values, int32_t S);
  // FieldValue of every point := Values at its index, and bit k mod 64 of
  // Outside[(i·S + j)·W + k / 64], W = (S + 63) / 64, set when that value is below 1.0 (other bits
  // clear).
  void (*StoreValues)(const float* Values, int32_t S, TSamplePoint* Points, uint64_t* Outside);
  // ScaleToUnit on each of the Count vectors (X[m], Y[m], Z[m]), in place.
  void (*ScaleNormals)(float* X, float* Y, float* Z, int32_t Count);
};

// Baseline x86-64 (SSE2) code; runs everywhere.
const TFieldKernels& GenericFieldKernels();
// AVX2 code, or null when this processor or its operating system does not offer AVX2.
const TFieldKernels* Avx2FieldKernels();
// The fastest of the above for this processor.
const TFieldKernels& BestFieldKernels();
