// The bodies of TFieldKernels, compiled once per instruction set: the including file names the set's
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

namespace FIELD_KERNELS_NAMESPACE {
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

void AddBallTerms(const double* XSquares, const double* YSquares, const double* ZSquares, double R2, float* Values,
                  int32_t S) {
  const ptrdiff_t Plane = ptrdiff_t(S) * S;
  const D4 R = {R2, R2, R2, R2};
  for (int32_t i = 0; i < S; ++i) {
    const double X2 = XSquares[i];
    float* const V = Values + i * Plane;
    ptrdiff_t p = 0;
    for (; p + 4 <= Plane; p += 4) {
      const D4 Distance2 = (X2 + LoadD4(YSquares + p)) + LoadD4(ZSquares + p);
      StoreF4(V + p, LoadF4(V + p) + __builtin_convertvector(R / Distance2, F4));
    }
    for (; p < Plane; ++p) V[p] += float(R2 / ((X2 + YSquares[p]) + ZSquares[p]));
  }
}

// The outside bits of one lattice row of S values, into Words words.
void StoreOutsideBits(const float* V, int32_t S, uint64_t* Bits) {
  for (int32_t First = 0; First < S; First += 64) {
    const int32_t End = S < First + 64 ? S : First + 64;
    uint64_t Word = 0;
    int32_t k = First;
#if defined(__SSE2__)
    const __m128 One = _mm_set1_ps(1.0f);
    for (; k + 4 <= End; k += 4)
      Word |= uint64_t(uint32_t(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(V + k), One)))) << (k - First);
#endif
    for (; k < End; ++k) Word |= uint64_t(V[k] < 1.0f) << (k - First);
    Bits[First / 64] = Word;
  }
}

void StoreValues(const float* Values, int32_t S, TSamplePoint* Points, uint64_t* Outside) {
  const int32_t Words = (S + 63) / 64;
  const ptrdiff_t Rows = ptrdiff_t(S) * S;
  for (ptrdiff_t Row = 0; Row < Rows; ++Row) {
    const float* const V = Values + Row * S;
    TSamplePoint* const P = Points + Row * S;
    StoreOutsideBits(V, S, Outside + Row * Words);
    // The points are 28 bytes apart and rarely still cached from the last frame: ask for the lines of a
    // row a few rows ahead, so that these stores do not wait for them one by one.
    if (Row + 4 < Rows) {
      const char* const Ahead = reinterpret_cast<const char*>(P + 4 * ptrdiff_t(S));
      for (size_t Byte = 0; Byte < S * sizeof(TSamplePoint); Byte += 64) __builtin_prefetch(Ahead + Byte, 1);
    }
    for (int32_t k = 0; k < S; ++k) P[k].FieldValue = V[k];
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
extern const TFieldKernels Table;
const TFieldKernels Table = {AddBallTerms, StoreValues, ScaleNormals};
}  // namespace FIELD_KERNELS_NAMESPACE
