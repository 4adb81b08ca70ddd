// Marching cubes over the cells of the lattice at the iso level 1.0.
#include <cassert>
#include <cstddef>

#include "metaballs/CellSweep.h"
#include "metaballs/MarchingCubesTables.h"
#include "metaballs/MetaBalls.h"

namespace {
constexpr float IsoLevel = 1.0f;

float Lerp(float A, float B, float Mu) { return float((double(B) - A) * Mu + A); }

// The crossings and triangles of a cell of case CaseNumber, whose edge mask is not 0.
void PolygonizeCase(const TSampleCell& Cell, int32_t CaseNumber, bool Wireframe, TTriangleSink Sink) {
  TCellCrossings Crossings;
  for (uint32_t Mask = uint32_t(EdgeTable[CaseNumber]); Mask != 0; Mask &= Mask - 1) {
    const int32_t e = __builtin_ctz(Mask);
    InterpolateVertex(*Cell.Corners[CellEdgeCorners[e][0]], *Cell.Corners[CellEdgeCorners[e][1]],
                      Crossings.Position[e], Crossings.Normal[e]);
  }
  // A row holds at most five triples, so its last entry is always the terminating -1.
  const int32_t* Row = TriangleTable[CaseNumber];
  for (int32_t t = 0; Row[t] != -1; t += 3) Sink.Emit(Sink.Context, Crossings, Row + t, Wireframe);
}

// Bit k of a row of point bits, k from 0 to S − 1.
uint32_t PointBit(const uint64_t* Row, int32_t k) { return uint32_t(Row[k >> 6] >> (k & 63)) & 1; }
}  // namespace

void InterpolateVertex(const TSamplePoint& A, const TSamplePoint& B, TVector& Position, TVector& Normal) {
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

void PolygonizeCell(const TSampleCell& Cell, bool Wireframe, TTriangleSink Sink) {
  assert(Sink.Emit);
  int32_t CaseNumber = 0;
  for (int32_t m = 0; m < 8; ++m)
    if (Cell.Corners[m]->FieldValue < IsoLevel) CaseNumber |= 1 << m;
  if (EdgeTable[CaseNumber] == 0) return;
  PolygonizeCase(Cell, CaseNumber, Wireframe, Sink);
}

void PolygonizeCrossedCells(const TSampleCell* Cells, int32_t n, const uint64_t* Outside, bool Wireframe,
                            TTriangleSink Sink) {
  assert(Sink.Emit);
  const int32_t S = n + 1;
  const int32_t Words = (S + 63) / 64;
  // Word w of a row covers cells 64w to 64w + 63; cell k needs the point bits k and k + 1.
  const auto Shifted = [&](const uint64_t* Row, int32_t w) {
    const uint64_t Next = w + 1 < Words ? Row[w + 1] << 63 : 0;
    return (Row[w] >> 1) | Next;
  };
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      // Corners 0 to 3 of the cells of this row lie on these point rows, corners 4 to 7 one step on.
      const uint64_t* const Corner[4] = {
          Outside + (ptrdiff_t(i) * S + j) * Words, Outside + (ptrdiff_t(i + 1) * S + j) * Words,
          Outside + (ptrdiff_t(i + 1) * S + j + 1) * Words, Outside + (ptrdiff_t(i) * S + j + 1) * Words};
      const TSampleCell* const RowCells = Cells + (ptrdiff_t(i) * n + j) * n;
      for (int32_t w = 0; w < Words; ++w) {
        const uint64_t All = Corner[0][w] & Corner[1][w] & Corner[2][w] & Corner[3][w];
        const uint64_t Any = Corner[0][w] | Corner[1][w] | Corner[2][w] | Corner[3][w];
        const uint64_t AllNext =
            Shifted(Corner[0], w) & Shifted(Corner[1], w) & Shifted(Corner[2], w) & Shifted(Corner[3], w);
        const uint64_t AnyNext =
            Shifted(Corner[0], w) | Shifted(Corner[1], w) | Shifted(Corner[2], w) | Shifted(Corner[3], w);
        const int32_t First = 64 * w;
        const int32_t Count = n - First < 64 ? n - First : 64;
        const uint64_t InRange = Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1;
        // Not all outside, and not all inside.
        for (uint64_t Crossed = ~(All & AllNext) & (Any | AnyNext) & InRange; Crossed != 0; Crossed &= Crossed - 1) {
          const int32_t k = First + __builtin_ctzll(Crossed);
          int32_t CaseNumber = 0;
          for (int32_t m = 0; m < 4; ++m)
            CaseNumber |= int32_t(PointBit(Corner[m], k) << m | PointBit(Corner[m], k + 1) << (m + 4));
          PolygonizeCase(RowCells[k], CaseNumber, Wireframe, Sink);
        }
      }
    }
}
