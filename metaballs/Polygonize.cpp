// Marching cubes over one cell of the lattice at the iso level 1.0.
#include <cassert>

#include "metaballs/CellSweep.h"
#include "metaballs/MarchingCubesTables.h"
#include "metaballs/MetaBalls.h"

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
}  // namespace

void InterpolateVertex(const TSamplePoint& A, const TSamplePoint& B, TVector& Position, TVector& Normal) {
  Interpolate(A, B, Position, Normal);
}

void PolygonizeCase(const TSampleCell& Cell, int32_t CaseNumber, bool Wireframe, TTriangleSink Sink) {
  TCellCrossings Crossings;
  for (uint32_t Mask = uint32_t(EdgeTable[CaseNumber]); Mask != 0; Mask &= Mask - 1) {
    const int32_t e = __builtin_ctz(Mask);
    Interpolate(*Cell.Corners[CellEdgeCorners[e][0]], *Cell.Corners[CellEdgeCorners[e][1]], Crossings.Position[e],
                Crossings.Normal[e]);
  }
  // A row holds at most five triples, so its last entry is always the terminating -1.
  const int32_t* Row = TriangleTable[CaseNumber];
  for (int32_t t = 0; Row[t] != -1; t += 3) Sink.Emit(Sink.Context, Crossings, Row + t, Wireframe);
}

void PolygonizeCell(const TSampleCell& Cell, bool Wireframe, TTriangleSink Sink) {
  assert(Sink.Emit);
  int32_t CaseNumber = 0;
  for (int32_t m = 0; m < 8; ++m)
    if (Cell.Corners[m]->FieldValue < IsoLevel) CaseNumber |= 1 << m;
  if (EdgeTable[CaseNumber] == 0) return;
  PolygonizeCase(Cell, CaseNumber, Wireframe, Sink);
}
