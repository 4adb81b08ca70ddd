// The vector loops of the per-frame pass: the field of a group of balls over the whole lattice, and
// normals scaled to unit length. One table per instruction set; every table gives the same bits, since
// each lane does the scalar arithmetic of FieldAt and ScaleToUnit, operation for operation.
#pragma once
#include <cstdint>

namespace metaballs {

struct TSamplePoint;

// The most balls one AddBallTerms call takes; a larger set is summed in several calls.
constexpr int32_t BallsPerPass = 8;

// Entries per row of BallSquares for a lattice of S points per axis: S rounded up to a multiple of 4.
constexpr int32_t SquaresStride(int32_t S) { return (S + 3) / 4 * 4; }

// Up to BallsPerPass balls as the field loop reads them, in double: ball b's squared offset
// (lattice coordinate − centre)² along x for index i at X[b·Stride + i], along y at Y[b·Stride + j],
// along z at Z[b·Stride + k], and its Radius² at R2[b]. Stride is SquaresStride(S); the entries of Z past S are 1 (they feed lanes that are computed and dropped).
struct BallSquares {
  const double* X;
  const double* Y;
  const double* Z;
  const double* R2;
  int32_t Count;  // 1 to BallsPerPass
  int32_t Stride;
};

struct FieldKernels {
  // For every point (i, j, k) of a lattice with S points per axis, at p = (i·S + j)·S + k:
  //   Values[p] := (First ? 0 : Values[p]) + term of ball 0 + ... + term of ball Count − 1,
  // each term float(R2[b] / ((X[b][i] + Y[b][j]) + Z[b][k])), the quotient in double rounded to float
  // once, each sum in float. With Points not null, Points[p].FieldValue gets the same value.
  void (*AddBallTerms)(const BallSquares& Balls, int32_t S, bool First, float* Values, TSamplePoint* Points);
  // ScaleToUnit on each of the Count vectors (X[m], Y[m], Z[m]), in place.
  void (*ScaleNormals)(float* X, float* Y, float* Z, int32_t Count);
};

// Baseline x86-64 (SSE2) code; runs everywhere.
const FieldKernels& GenericFieldKernels();
// AVX2 code, or null when this processor or its operating system does not offer AVX2.
const FieldKernels* Avx2FieldKernels();
// The fastest of the above for this processor.
const FieldKernels& BestFieldKernels();

}  // namespace metaballs
