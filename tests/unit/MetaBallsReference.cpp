// The straightforward per-frame pass. Built with -ffp-contract=off, as the library is.
#include "MetaBallsReference.h"

#include <cmath>
#include <cstddef>

#include "metaballs/MarchingCubesTables.h"

using metaballs::CellEdgeCorners;
using metaballs::EdgeTable;
using metaballs::TriangleTable;
using metaballs::TVector;
using metaballs::TMetaBall;
using metaballs::TSamplePoint;
using metaballs::TSampleCell;
using metaballs::CellCrossings;
using metaballs::TriangleSink;
using metaballs::TMetaBalls;
using metaballs::LatticeIndex;

namespace MetaBallsReference {
namespace {

// A field value below this is outside the surface; a value of exactly 1.0 counts as inside.
constexpr float IsoLevel = 1.0f;

// Differences, squares and quotient are all worked out in double and rounded to float once, at the
// return. A point on the ball's centre divides by zero: infinity for a nonzero radius, NaN for
// radius 0.
float ReferenceFieldContribution(const TMetaBall& Ball, const TVector& P) {
  const double Dx = double(P.x) - Ball.X;
  const double Dy = double(P.y) - Ball.Y;
  const double Dz = double(P.z) - Ball.Z;
  return float(double(Ball.Radius) * Ball.Radius / (Dx * Dx + Dy * Dy + Dz * Dz));
}

// The sum is kept in float, so each addition rounds and the order of Set.Balls can change the last
// bits. No balls gives 0.
float ReferenceFieldAt(const TMetaBalls& Set, const TVector& P) {
  float Sum = 0;
  for (const TMetaBall* Ball : Set.Balls) Sum += ReferenceFieldContribution(*Ball, P);
  return Sum;
}

// The length is rounded to float before the divisions. A zero vector stays zero instead of
// becoming NaN.
void ReferenceScaleToUnit(TVector& V) {
  const float L = float(std::sqrt(double(V.x) * V.x + double(V.y) * V.y + double(V.z) * V.z));
  if (L == 0.0f || L == 1.0f) return;
  V.x /= L;
  V.y /= L;
  V.z /= L;
}

float Lerp(float A, float B, float Mu) { return float((double(B) - A) * Mu + A); }

void ReferenceInterpolateVertex(const TSamplePoint& A, const TSamplePoint& B, TVector& Position, TVector& Normal) {
  const float a = A.FieldValue;
  const float b = B.FieldValue;
  const TSamplePoint* Exact = nullptr;
  // The order decides ties: with both ends at 1.0, A wins. Equal values must be caught before the
  // division below, whose divisor would be 0.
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
  // With a = 0.25 and b = 1.25, Mu is 0.75 / 1 = 0.75, so x from 2 to 6 gives 5.
  const float Mu = float((double(IsoLevel) - a) / (double(b) - a));
  Position = {Lerp(A.Position.x, B.Position.x, Mu), Lerp(A.Position.y, B.Position.y, Mu),
              Lerp(A.Position.z, B.Position.z, Mu)};
  Normal = {Lerp(A.SurfaceNormal.x, B.SurfaceNormal.x, Mu), Lerp(A.SurfaceNormal.y, B.SurfaceNormal.y, Mu),
            Lerp(A.SurfaceNormal.z, B.SurfaceNormal.z, Mu)};
}

void ReferencePolygonizeCell(const TSampleCell& Cell, bool Wireframe, TriangleSink Sink) {
  int32_t CaseNumber = 0;
  // Bit m stands for corner m being outside: corners 0 and 3 alone outside give 1 + 8 = 9.
  for (int32_t m = 0; m < 8; ++m)
    if (Cell.Corners[m]->FieldValue < IsoLevel) CaseNumber |= 1 << m;
  const int32_t EdgeMask = EdgeTable[CaseNumber];
  if (EdgeMask == 0) return;

  // Only the crossed edges are filled in; the triangle row read below names no others.
  CellCrossings Crossings;
  for (int32_t e = 0; e < 12; ++e)
    if (EdgeMask & (1 << e))
      ReferenceInterpolateVertex(*Cell.Corners[CellEdgeCorners[e][0]], *Cell.Corners[CellEdgeCorners[e][1]],
                        Crossings.Position[e], Crossings.Normal[e]);

  const int32_t* Row = TriangleTable[CaseNumber];
  for (int32_t t = 0; Row[t] != -1; t += 3) Sink.Emit(Sink.Context, Crossings, Row + t, Wireframe);
}

}  // namespace

void Render(TMetaBalls& Set, TriangleSink Sink) {
  const int32_t n = Set.Resolution;
  const int32_t S = n + 1;
  // Every field value must be in place before the normals, which read the neighbours on both
  // sides.
  for (TSamplePoint& Point : Set.Points) Point.FieldValue = ReferenceFieldAt(Set, Point.Position);

  TSamplePoint* const P = Set.Points.data();
  const ptrdiff_t Di = ptrdiff_t(S) * S;
  const ptrdiff_t Dj = S;
  // Points on the lattice border lack a neighbour on one side, so their normals are left as they
  // were. With n = 1 no normal is written.
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = 1; j < n; ++j)
      for (int32_t k = 1; k < n; ++k) {
        TSamplePoint* const Here = P + LatticeIndex(i, j, k, S);
        TVector& Normal = Here->SurfaceNormal;
        // Lower neighbour minus upper one, so the normal points to where the field falls, out of
        // the surface. The spacing is not divided out.
        Normal.x = Here[-Di].FieldValue - Here[Di].FieldValue;
        Normal.y = Here[-Dj].FieldValue - Here[Dj].FieldValue;
        Normal.z = Here[-1].FieldValue - Here[1].FieldValue;
        ReferenceScaleToUnit(Normal);
      }

  // Cells are visited in stored order, which fixes the order of the triangles.
  for (const TSampleCell& Cell : Set.Cells) ReferencePolygonizeCell(Cell, Set.Wireframe, Sink);
}

}  // namespace MetaBallsReference
