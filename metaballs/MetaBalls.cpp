// The field, the sampling lattice and the per-frame pass of TMetaBalls.
#include "metaballs/MetaBalls.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "metaballs/CellSweep.h"
#include "metaballs/FieldKernels.h"
#include "metaballs/RenderStages.h"

namespace metaballs {

// Turns the balls into triangles in four stages that pass their results on through Scratch and
// Points: field values, bit rows of outside points and crossed cells, normals, triangles. Each
// later stage reads what earlier ones wrote, so the order in Render is fixed. BuildGrid sizes the
// storage and places the points beforehand. FieldContribution and FieldAt give the field at a
// single point; SampleField does the same arithmetic for the whole lattice, so a change to one has
// to be made in the other and in the kernels.
float TMetaBall::FieldContribution(const TVector& P) const {
  const double Dx = double(P.x) - X;
  const double Dy = double(P.y) - Y;
  const double Dz = double(P.z) - Z;
  // The squares are summed x and y first, then z, the same grouping AddBallTerms uses; another
  // order could change the last bit.
  return float(double(Radius) * Radius / (Dx * Dx + Dy * Dy + Dz * Dz));
}

TMetaBalls::TMetaBalls() {
  Scratch.Kernels = &BestFieldKernels();
  BuildGrid();
}

void TMetaBalls::SetExtent(float Value) {
  Extent = Value;
  BuildGrid();
}

void TMetaBalls::AddBall(TMetaBall* Ball) { Balls.push_back(Ball); }

TMetaBall* TMetaBalls::GetBall(int32_t Index) const {
  assert(Index >= 0 && size_t(Index) < Balls.size());
  return Balls[size_t(Index)];
}

void TMetaBalls::SetBall(int32_t Index, TMetaBall* Ball) {
  assert(Index >= 0 && size_t(Index) < Balls.size());
  Balls[size_t(Index)] = Ball;
}

float TMetaBalls::FieldAt(const TVector& P) const {
  float Sum = 0;
  for (const TMetaBall* Ball : Balls) Sum += Ball->FieldContribution(P);
  return Sum;
}

void TMetaBalls::BuildGrid() {
  const int32_t n = Resolution;
  // The bound keeps every index within int32_t: n = 1289 gives 1290³ = 2,146,689,000 points, while
  // 1291³ would overflow.
  assert(n >= 1 && n < 1290);
  const int32_t S = n + 1;
  Points.resize(size_t(LatticeCount(S)));
  Cells.resize(size_t(LatticeCount(n)));
  const size_t Plane = size_t(S) * size_t(S);
  Scratch.Values.resize(size_t(LatticeCount(S)));
  const size_t Squares = size_t(BallsPerPass) * size_t(SquaresStride(S));
  Scratch.XSquares.resize(Squares);
  Scratch.YSquares.resize(Squares);
  // Assigned, not resized, so that padding is 1 again after a change of stride. With S = 26 the
  // stride is 28, and SampleField never writes the last two entries of each ball's row.
  Scratch.ZSquares.assign(Squares, 1.0);
  Scratch.RadiusSquares.resize(size_t(BallsPerPass));
  Scratch.AxisX.resize(size_t(S));
  Scratch.AxisY.resize(size_t(S));
  Scratch.AxisZ.resize(size_t(S));
  const size_t Words = size_t(BitRowWords(n));
  Scratch.Outside.resize(Plane * Words);
  Scratch.Needed.resize(Plane * Words);
  Scratch.Crossed.resize(size_t(n) * size_t(n) * Words);
  Scratch.Crossings.resize(size_t(CrossingStoreFloats(n)));
  // With n = 1 there are no interior points and these arrays are empty.
  const size_t Interior = size_t(LatticeCount(n - 1));
  Scratch.NormalIndex.resize(Interior);
  Scratch.NormalX.resize(Interior);
  Scratch.NormalY.resize(Interior);
  Scratch.NormalZ.resize(Interior);

  // The cast keeps the division from being an integer one: for n = 25 and Extent 1, index 5 gives
  // 0.2 − 0.5 = −0.3.
  const auto Coordinate = [&](int32_t Index) { return float(double(Index) / n * Extent - Extent / 2.0); };
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t k = 0; k <= n; ++k)
        Points[size_t(LatticeIndex(i, j, k, S))].Position = {Coordinate(i), Coordinate(j), Coordinate(k)};

  // Lattice offsets (di, dj, dk) of corners 0 to 7.
  static constexpr int32_t CornerOffset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Rewired on each build, since resizing Points may have moved its entries. Neighbouring cells
  // point at the same shared points.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t k = 0; k < n; ++k) {
        TSampleCell& Cell = Cells[size_t(LatticeIndex(i, j, k, n))];
        for (int32_t m = 0; m < 8; ++m) {
          const int32_t* d = CornerOffset[m];
          Cell.Corners[m] = &Points[size_t(LatticeIndex(i + d[0], j + d[1], k + d[2], S))];
        }
      }
}

void TMetaBalls::Render(TriangleSink Sink) {
  SampleField(*this);
  ClassifyCells(*this);
  ComputeNormals(*this);
  PolygonizeCells(*this, Sink);
}

void SampleField(TMetaBalls& Set) {
  const int32_t n = Set.Resolution;
  const int32_t S = n + 1;
  assert(n >= 1 && Set.Points.size() == size_t(LatticeCount(S)) && Set.Cells.size() == size_t(LatticeCount(n)));
  RenderScratch& Scratch = Set.Scratch;
  assert(Scratch.Values.size() == Set.Points.size() && Scratch.Kernels);
  const std::vector<TSamplePoint>& Points = Set.Points;

  // The lattice is regular: a coordinate depends on its own index only.
  for (int32_t Index = 0; Index < S; ++Index) {
    Scratch.AxisX[size_t(Index)] = Points[size_t(LatticeIndex(Index, 0, 0, S))].Position.x;
    Scratch.AxisY[size_t(Index)] = Points[size_t(LatticeIndex(0, Index, 0, S))].Position.y;
    Scratch.AxisZ[size_t(Index)] = Points[size_t(LatticeIndex(0, 0, Index, S))].Position.z;
  }

  // FieldAt at every point, a group of balls at a time: each point's sum gets its terms in index order.
  // Each square of an offset is the one FieldContribution works out, so only the sums are left to the
  // loop.
  const int32_t Stride = SquaresStride(S);
  const size_t BallCount = Set.Balls.size();
  // Without balls the loop below would not run, and the last frame's field would stay in both
  // arrays.
  if (BallCount == 0) {
    std::fill(Scratch.Values.begin(), Scratch.Values.end(), 0.0f);
    for (TSamplePoint& Point : Set.Points) Point.FieldValue = 0;
    return;
  }
  // Twenty balls go in groups of 8, 8 and 4. The first group starts the sums from zero, and later
  // ones add to Values.
  for (size_t First = 0; First < BallCount; First += BallsPerPass) {
    const int32_t Count = int32_t(std::min<size_t>(BallsPerPass, BallCount - First));
    for (int32_t b = 0; b < Count; ++b) {
      const TMetaBall& Ball = *Set.Balls[First + size_t(b)];
      const ptrdiff_t Row = ptrdiff_t(b) * Stride;
      for (int32_t Index = 0; Index < S; ++Index) {
        const double Dx = double(Scratch.AxisX[size_t(Index)]) - Ball.X;
        const double Dy = double(Scratch.AxisY[size_t(Index)]) - Ball.Y;
        const double Dz = double(Scratch.AxisZ[size_t(Index)]) - Ball.Z;
        Scratch.XSquares[size_t(Row + Index)] = Dx * Dx;
        Scratch.YSquares[size_t(Row + Index)] = Dy * Dy;
        Scratch.ZSquares[size_t(Row + Index)] = Dz * Dz;
      }
      Scratch.RadiusSquares[size_t(b)] = double(Ball.Radius) * Ball.Radius;
    }
    const BallSquares Group = {Scratch.XSquares.data(), Scratch.YSquares.data(), Scratch.ZSquares.data(),
                                Scratch.RadiusSquares.data(), Count, Stride};
    // Only the last group copies into Points, as earlier sums are partial; with 16 balls that is
    // the group starting at 8.
    const bool Last = First + BallsPerPass >= BallCount;
    Scratch.Kernels->AddBallTerms(Group, S, First == 0, Scratch.Values.data(), Last ? Set.Points.data() : nullptr);
  }
}

void ClassifyCells(TMetaBalls& Set) {
  FindOutsidePoints(Set.Scratch.Values.data(), Set.Resolution, Set.Scratch.Outside.data());
  FindCrossedCells(Set.Resolution, Set.Scratch.Outside.data(), Set.Scratch.Crossed.data(), Set.Scratch.Needed.data());
}

void ComputeNormals(TMetaBalls& Set) {
  // Normals only where the polygonizer reads them: at the corners of crossed cells.
  RenderScratch& Scratch = Set.Scratch;
  float* const NormalX = Scratch.NormalX.data();
  float* const NormalY = Scratch.NormalY.data();
  float* const NormalZ = Scratch.NormalZ.data();
  // Packs the needed normals into contiguous arrays for the vector loop; NormalIndex remembers
  // which point each came from, for the write back below. Points not gathered keep the normal they
  // had.
  const int32_t Count = GatherNormals(Scratch.Values.data(), Set.Resolution, Scratch.Needed.data(),
                                      Scratch.NormalIndex.data(), NormalX, NormalY, NormalZ);
  Scratch.Kernels->ScaleNormals(NormalX, NormalY, NormalZ, Count);
  for (int32_t m = 0; m < Count; ++m)
    Set.Points[size_t(Scratch.NormalIndex[size_t(m)])].SurfaceNormal = {NormalX[m], NormalY[m], NormalZ[m]};
}

void PolygonizeCells(TMetaBalls& Set, TriangleSink Sink) {
  PolygonizeCrossedCells(Set.Points.data(), Set.Resolution, Set.Scratch.Outside.data(), Set.Scratch.Crossed.data(),
                         Set.Scratch.Crossings.data(), Set.Wireframe, Sink);
}

void ScaleToUnit(TVector& V) {
  const float L = float(std::sqrt(double(V.x) * V.x + double(V.y) * V.y + double(V.z) * V.z));
  // A zero length would divide 0 by 0 and give NaN. Otherwise (3, 4, 0) has L = 5 and becomes
  // (0.6, 0.8, 0).
  if (L == 0.0f || L == 1.0f) return;
  V.x /= L;
  V.y /= L;
  V.z /= L;
}

}  // namespace metaballs
