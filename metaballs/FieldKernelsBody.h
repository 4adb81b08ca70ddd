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
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));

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

F8 LoadF8(const float* From) {
  F8 V;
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
F8 Select(I8 Keep, F8 A, F8 B) { return F8((Keep & I8(A)) | (~Keep & I8(B))); }

// float(√(x² + y² + z²)), the squares and sums in double: the length ScaleToUnit divides by.
F4 LengthF4(F4 Nx, F4 Ny, F4 Nz) {
  const D4 X = __builtin_convertvector(Nx, D4);
  const D4 Y = __builtin_convertvector(Ny, D4);
  const D4 Z = __builtin_convertvector(Nz, D4);
  return __builtin_convertvector(Sqrt((X * X + Y * Y) + Z * Z), F4);
}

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

// Writes SurfaceNormal (x, y, z) and FieldValue of four consecutive points, lane l to point l: the
// two fields are adjacent, so each point takes one store of four floats.
void StoreNormalsAndValues(TSamplePoint* P, F4 X, F4 Y, F4 Z, F4 V) {
  static_assert(offsetof(TSamplePoint, FieldValue) == offsetof(TSamplePoint, SurfaceNormal) + 3 * sizeof(float));
  float Lanes[4][4];
#if defined(__SSE2__)
  __m128 Row0 = __m128(X), Row1 = __m128(Y), Row2 = __m128(Z), Row3 = __m128(V);
  _MM_TRANSPOSE4_PS(Row0, Row1, Row2, Row3);
  _mm_storeu_ps(Lanes[0], Row0);
  _mm_storeu_ps(Lanes[1], Row1);
  _mm_storeu_ps(Lanes[2], Row2);
  _mm_storeu_ps(Lanes[3], Row3);
#else
  for (int l = 0; l < 4; ++l) {
    Lanes[l][0] = X[l];
    Lanes[l][1] = Y[l];
    Lanes[l][2] = Z[l];
    Lanes[l][3] = V[l];
  }
#endif
  for (int l = 0; l < 4; ++l)
    __builtin_memcpy(reinterpret_cast<char*>(P + l) + offsetof(TSamplePoint, SurfaceNormal), Lanes[l], sizeof Lanes[l]);
}

F4 LowHalf(F8 V) { return __builtin_shufflevector(V, V, 0, 1, 2, 3); }
F4 HighHalf(F8 V) { return __builtin_shufflevector(V, V, 4, 5, 6, 7); }

void StoreValuesAndNormals(const float* Values, int32_t S, TSamplePoint* Points, uint64_t* Outside) {
  const int32_t Words = (S + 63) / 64;
  const ptrdiff_t Di = ptrdiff_t(S) * S;
  const ptrdiff_t Dj = S;
  const F8 Zero = {0, 0, 0, 0, 0, 0, 0, 0};
  const F8 One = {1, 1, 1, 1, 1, 1, 1, 1};
  for (int32_t i = 0; i < S; ++i)
    for (int32_t j = 0; j < S; ++j) {
      const ptrdiff_t Row = ptrdiff_t(i) * S + j;
      const float* const V = Values + Row * S;
      TSamplePoint* const P = Points + Row * S;
      StoreOutsideBits(V, S, Outside + Row * Words);
      if (i == 0 || i == S - 1 || j == 0 || j == S - 1) {
        for (int32_t k = 0; k < S; ++k) P[k].FieldValue = V[k];
        continue;
      }
      // Interior row: the two end points lie on outer faces and keep their normals.
      P[0].FieldValue = V[0];
      P[S - 1].FieldValue = V[S - 1];
      int32_t k = 1;
      for (; k + 8 <= S - 1; k += 8) {
        const F8 Nx = LoadF8(V + k - Di) - LoadF8(V + k + Di);
        const F8 Ny = LoadF8(V + k - Dj) - LoadF8(V + k + Dj);
        const F8 Nz = LoadF8(V + k - 1) - LoadF8(V + k + 1);
        const F4 L[2] = {LengthF4(LowHalf(Nx), LowHalf(Ny), LowHalf(Nz)),
                         LengthF4(HighHalf(Nx), HighHalf(Ny), HighHalf(Nz))};
        const F8 Length = __builtin_shufflevector(L[0], L[1], 0, 1, 2, 3, 4, 5, 6, 7);
        const I8 Keep = (Length == Zero) | (Length == One);
        const F8 Ux = Select(Keep, Nx, Nx / Length);
        const F8 Uy = Select(Keep, Ny, Ny / Length);
        const F8 Uz = Select(Keep, Nz, Nz / Length);
        const F8 Here = LoadF8(V + k);
        StoreNormalsAndValues(P + k, LowHalf(Ux), LowHalf(Uy), LowHalf(Uz), LowHalf(Here));
        StoreNormalsAndValues(P + k + 4, HighHalf(Ux), HighHalf(Uy), HighHalf(Uz), HighHalf(Here));
      }
      for (; k < S - 1; ++k) {
        TVector& N = P[k].SurfaceNormal;
        N = {V[k - Di] - V[k + Di], V[k - Dj] - V[k + Dj], V[k - 1] - V[k + 1]};
        ScaleToUnit(N);
        P[k].FieldValue = V[k];
      }
    }
}

}  // namespace

// This set's table; external, so that the choice of set can name it from another file.
extern const TFieldKernels Table;
const TFieldKernels Table = {AddBallTerms, StoreValuesAndNormals};
}  // namespace FIELD_KERNELS_NAMESPACE
