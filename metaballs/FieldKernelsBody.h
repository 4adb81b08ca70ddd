// The bodies of FieldKernels, compiled once per instruction set: the including file names the set's
// namespace in FIELD_KERNELS_NAMESPACE and builds with that set's compiler flags. Lanes of four; a lane does
// exactly the scalar operations of FieldAt and ScaleToUnit, so every set gives the same bits. This text
// calls no inline function of any header (a shared inline function could be linked in from the wrong
// set), only builtins and out-of-line functions.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "metaballs/FieldKernels.h"
#include "metaballs/MetaBalls.h"

#if defined(__GNUC__) && !defined(__clang__)
// The helpers below pass four doubles by value; they are private to one file and inlined, so the
// calling convention of wide vectors without AVX does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace metaballs::FIELD_KERNELS_NAMESPACE {
namespace {

typedef double D4 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

D4 LoadD4(const double* From) {
  D4 V;
  __builtin_memcpy(&V, From, sizeof V);
  return V;
}

F4 LoadF4(const float* From) {
  F4 V;
  __builtin_memcpy(&V, From, sizeof V);
  return V;
}

void StoreF4(float* To, F4 V) { __builtin_memcpy(To, &V, sizeof V); }

// Correctly rounded square root per lane.
D4 Sqrt(D4 V) {
#if defined(__AVX__)
  return D4(_mm256_sqrt_pd(__m256d(V)));
#elif defined(__SSE2__)
  __m128d Half[2];
  __builtin_memcpy(Half, &V, sizeof V);
  Half[0] = _mm_sqrt_pd(Half[0]);
  Half[1] = _mm_sqrt_pd(Half[1]);
  __builtin_memcpy(&V, Half, sizeof V);
  return V;
#else
  for (int l = 0; l < 4; ++l) V[l] = __builtin_sqrt(V[l]);
  return V;
#endif
}

// Keep ? A : B, lane by lane; Keep's lanes are all ones or all zeros.
F4 Select(I4 Keep, F4 A, F4 B) { return F4((Keep & I4(A)) | (~Keep & I4(B))); }

// One lattice row's sums for Count balls (known here, so that the ball loop unrolls), four lanes at a
// time into Row; the lanes past S are worked out and dropped.
template <int32_t Count>
void SumRow(const BallSquares& Balls, ptrdiff_t i, ptrdiff_t j, bool First, float* Row) {
  const int32_t Stride = Balls.Stride;
  D4 R[Count];
  double Base[Count];
  for (int32_t b = 0; b < Count; ++b) {
    R[b] = D4{} + Balls.R2[b];
    Base[b] = Balls.X[b * Stride + i] + Balls.Y[b * Stride + j];
  }
  for (int32_t k = 0; k < Stride; k += 4) {
    F4 Sum = First ? F4{} : LoadF4(Row + k);
#pragma GCC unroll 8
    for (int32_t b = 0; b < Count; ++b) {
      const D4 Distance2 = Base[b] + LoadD4(Balls.Z + b * Stride + k);
      Sum += __builtin_convertvector(R[b] / Distance2, F4);
    }
    StoreF4(Row + k, Sum);
  }
}

typedef void (*SumRowFn)(const BallSquares&, ptrdiff_t, ptrdiff_t, bool, float*);
constexpr SumRowFn SumRows[BallsPerPass] = {SumRow<1>, SumRow<2>, SumRow<3>, SumRow<4>,
                                           SumRow<5>, SumRow<6>, SumRow<7>, SumRow<8>};

// The widest lattice row, S rounded up to a multiple of 4 (Resolution at most 1289).
constexpr int32_t MaxStride = 1292;

void AddBallTerms(const BallSquares& Balls, int32_t S, bool First, float* Values, TSamplePoint* Points) {
  const SumRowFn Sum = SumRows[Balls.Count - 1];
  float Row[MaxStride];
  for (int32_t k = S; k < Balls.Stride; ++k) Row[k] = 0;
  const ptrdiff_t Rows = ptrdiff_t(S) * S;
  for (ptrdiff_t RowIndex = 0; RowIndex < Rows; ++RowIndex) {
    float* const V = Values + RowIndex * S;
    if (!First) __builtin_memcpy(Row, V, size_t(S) * sizeof(float));
    Sum(Balls, RowIndex / S, RowIndex % S, First, Row);
    __builtin_memcpy(V, Row, size_t(S) * sizeof(float));
    if (!Points) continue;
    TSamplePoint* const P = Points + RowIndex * S;
    // The points are 28 bytes apart and rarely still cached from the last frame: ask for the lines of a
    // row a few rows ahead, so that these stores do not wait for them one by one.
    if (RowIndex + 4 < Rows) {
      const char* const Ahead = reinterpret_cast<const char*>(P + 4 * ptrdiff_t(S));
      for (size_t Byte = 0; Byte < S * sizeof(TSamplePoint); Byte += 64) __builtin_prefetch(Ahead + Byte, 1);
    }
    for (int32_t k = 0; k < S; ++k) P[k].FieldValue = Row[k];
  }
}

void ScaleNormals(float* X, float* Y, float* Z, int32_t Count) {
  const F4 Zero = {0, 0, 0, 0};
  const F4 One = {1, 1, 1, 1};
  int32_t m = 0;
  for (; m + 4 <= Count; m += 4) {
    const F4 Nx = LoadF4(X + m), Ny = LoadF4(Y + m), Nz = LoadF4(Z + m);
    const D4 Dx = __builtin_convertvector(Nx, D4);
    const D4 Dy = __builtin_convertvector(Ny, D4);
    const D4 Dz = __builtin_convertvector(Nz, D4);
    const F4 Length = __builtin_convertvector(Sqrt((Dx * Dx + Dy * Dy) + Dz * Dz), F4);
    const I4 Keep = (Length == Zero) | (Length == One);
    StoreF4(X + m, Select(Keep, Nx, Nx / Length));
    StoreF4(Y + m, Select(Keep, Ny, Ny / Length));
    StoreF4(Z + m, Select(Keep, Nz, Nz / Length));
  }
  for (; m < Count; ++m) {
    TVector N = {X[m], Y[m], Z[m]};
    ScaleToUnit(N);
    X[m] = N.x;
    Y[m] = N.y;
    Z[m] = N.z;
  }
}

}  // namespace

// This set's table; external, so that the choice of set can name it from another file.
extern const FieldKernels Table;
const FieldKernels Table = {AddBallTerms, ScaleNormals};
}  // namespace metaballs::FIELD_KERNELS_NAMESPACE
