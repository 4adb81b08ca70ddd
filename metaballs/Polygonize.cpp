// Marching cubes over one cell of the lattice at the iso level 1.0.
#include <cassert>
#include <cstddef>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "metaballs/CellSweep.h"
#include "metaballs/MarchingCubesTables.h"
#include "metaballs/MetaBalls.h"

namespace metaballs {

namespace {
constexpr float IsoLevel = 1.0f;

float Lerp(float A, float B, float Mu) { return float((double(B) - A) * Mu + A); }

// InterpolateVertex, inlined into the loop over a cell's edges.
[[gnu::always_inline]] inline void Interpolate(const TSamplePoint& A, const TSamplePoint& B, TVector& Position,
                                               TVector& Normal) {
  const float a = A.FieldValue;
  const float b = B.FieldValue;
  const TSamplePoint* Exact = nullptr;
  if (a == IsoLevel)
    Exact = &A;
  else if (b == IsoLevel)
    Exact = &B;
  else if (a == b)
    Exact = &A;
  if (Exact) {
    Position = Exact->Position;
    Normal = Exact->SurfaceNormal;
    return;
  }
  const float Mu = float((double(IsoLevel) - a) / (double(b) - a));
  Position = {Lerp(A.Position.x, B.Position.x, Mu), Lerp(A.Position.y, B.Position.y, Mu),
              Lerp(A.Position.z, B.Position.z, Mu)};
  Normal = {Lerp(A.SurfaceNormal.x, B.SurfaceNormal.x, Mu), Lerp(A.SurfaceNormal.y, B.SurfaceNormal.y, Mu),
            Lerp(A.SurfaceNormal.z, B.SurfaceNormal.z, Mu)};
}

// Position and normal (B.c − A.c) × Mu + A.c per component, in double, stored as float: the last step
// of Interpolate, two components at a time.
void LerpSample(const TSamplePoint& A, const TSamplePoint& B, float Mu, TVector& Position, TVector& Normal) {
  static_assert(offsetof(TSamplePoint, SurfaceNormal) == offsetof(TSamplePoint, Position) + sizeof(TVector));
#if defined(__SSE2__)
  // Position x, y, z and normal x, y, z lie in a row of six floats.
  const auto Row = [](const TSamplePoint& P) { return reinterpret_cast<const float*>(&P.Position); };
  const __m128 A4 = _mm_loadu_ps(Row(A)), B4 = _mm_loadu_ps(Row(B));
  // The last two floats of each row, as one unaligned 8-byte load.
  const auto LastTwo = [&](const TSamplePoint& P) {
    double Bits;
    __builtin_memcpy(&Bits, Row(P) + 4, sizeof Bits);
    return _mm_castpd_ps(_mm_set_sd(Bits));
  };
  const __m128 A2 = LastTwo(A), B2 = LastTwo(B);
  const __m128d M = _mm_set1_pd(double(Mu));
  const auto Pair = [&](__m128 a, __m128 b) {
    const __m128d Ad = _mm_cvtps_pd(a);
    return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(b), Ad), M), Ad));
  };
  const __m128 Low = _mm_movelh_ps(Pair(A4, B4), Pair(_mm_movehl_ps(A4, A4), _mm_movehl_ps(B4, B4)));
  const __m128 High = Pair(A2, B2);
  float Out[8];
  _mm_storeu_ps(Out, Low);
  _mm_storeu_ps(Out + 4, High);
  Position = {Out[0], Out[1], Out[2]};
  Normal = {Out[3], Out[4], Out[5]};
#else
  Position = {Lerp(A.Position.x, B.Position.x, Mu), Lerp(A.Position.y, B.Position.y, Mu),
              Lerp(A.Position.z, B.Position.z, Mu)};
  Normal = {Lerp(A.SurfaceNormal.x, B.SurfaceNormal.x, Mu), Lerp(A.SurfaceNormal.y, B.SurfaceNormal.y, Mu),
            Lerp(A.SurfaceNormal.z, B.SurfaceNormal.z, Mu)};
#endif
}
}  // namespace

void InterpolateVertex(const TSamplePoint& A, const TSamplePoint& B, TVector& Position, TVector& Normal) {
  if (A.FieldValue == IsoLevel || B.FieldValue == IsoLevel || A.FieldValue == B.FieldValue)
    Interpolate(A, B, Position, Normal);
  else
    LerpSample(A, B, float((double(IsoLevel) - A.FieldValue) / (double(B.FieldValue) - A.FieldValue)), Position,
               Normal);
}

void PolygonizeCase(const TSampleCell& Cell, int32_t CaseNumber, bool Wireframe, TriangleSink Sink) {
  const uint32_t EdgeMask = uint32_t(EdgeTable[CaseNumber]);
  // The quotients first, all of them, so that the divisions overlap.
  float Mu[12];
  for (uint32_t Mask = EdgeMask; Mask != 0; Mask &= Mask - 1) {
    const int32_t e = __builtin_ctz(Mask);
    const float a = Cell.Corners[CellEdgeCorners[e][0]]->FieldValue;
    const float b = Cell.Corners[CellEdgeCorners[e][1]]->FieldValue;
    Mu[e] = float((double(IsoLevel) - a) / (double(b) - a));
  }
  CellCrossings Crossings;
  for (uint32_t Mask = EdgeMask; Mask != 0; Mask &= Mask - 1) {
    const int32_t e = __builtin_ctz(Mask);
    const TSamplePoint& A = *Cell.Corners[CellEdgeCorners[e][0]];
    const TSamplePoint& B = *Cell.Corners[CellEdgeCorners[e][1]];
    if (A.FieldValue == IsoLevel || B.FieldValue == IsoLevel || A.FieldValue == B.FieldValue)
      Interpolate(A, B, Crossings.Position[e], Crossings.Normal[e]);
    else
      LerpSample(A, B, Mu[e], Crossings.Position[e], Crossings.Normal[e]);
  }
  // A row holds at most five triples, so its last entry is always the terminating -1.
  const int32_t* Row = TriangleTable[CaseNumber];
  for (int32_t t = 0; Row[t] != -1; t += 3) Sink.Emit(Sink.Context, Crossings, Row + t, Wireframe);
}

void PolygonizeCell(const TSampleCell& Cell, bool Wireframe, TriangleSink Sink) {
  assert(Sink.Emit);
  int32_t CaseNumber = 0;
  for (int32_t m = 0; m < 8; ++m)
    if (Cell.Corners[m]->FieldValue < IsoLevel) CaseNumber |= 1 << m;
  if (EdgeTable[CaseNumber] == 0) return;
  PolygonizeCase(Cell, CaseNumber, Wireframe, Sink);
}

}  // namespace metaballs
