// The field, the sampling lattice and the per-frame pass of TMetaBalls.
#include "metaballs/MetaBalls.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "metaballs/CellSweep.h"
#include "metaballs/FieldKernels.h"

float TMetaBall::FieldContribution(const TVector& P) const {
  const double Dx = double(P.x) - X;
  const double Dy = double(P.y) - Y;
  const double Dz = double(P.z) - Z;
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
  assert(n >= 1 && n < 1290);
  const int32_t S = n + 1;
  Points.resize(size_t(LatticeCount(S)));
  Cells.resize(size_t(LatticeCount(n)));
  const size_t Plane = size_t(S) * size_t(S);
  Scratch.Values.resize(size_t(LatticeCount(S)));
  Scratch.XSquares.resize(size_t(S));
  Scratch.YSquares.resize(Plane);
  Scratch.ZSquares.resize(Plane);
  Scratch.AxisX.resize(size_t(S));
  Scratch.AxisY.resize(size_t(S));
  Scratch.AxisZ.resize(size_t(S));
  const size_t Words = size_t(BitRowWords(n));
  Scratch.Outside.resize(Plane * Words);
  Scratch.Needed.resize(Plane * Words);
  Scratch.Crossed.resize(size_t(n) * size_t(n) * Words);
  const size_t Interior = size_t(LatticeCount(n - 1));
  Scratch.NormalIndex.resize(Interior);
  Scratch.NormalX.resize(Interior);
  Scratch.NormalY.resize(Interior);
  Scratch.NormalZ.resize(Interior);

  const auto Coordinate = [&](int32_t Index) { return float(double(Index) / n * Extent - Extent / 2.0); };
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t k = 0; k <= n; ++k)
        Points[size_t(LatticeIndex(i, j, k, S))].Position = {Coordinate(i), Coordinate(j), Coordinate(k)};

  // Lattice offsets (di, dj, dk) of corners 0 to 7.
  static constexpr int32_t CornerOffset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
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

void TMetaBalls::Render(TTriangleSink Sink) {
  const int32_t n = Resolution;
  const int32_t S = n + 1;
  assert(n >= 1 && Points.size() == size_t(LatticeCount(S)) && Cells.size() == size_t(LatticeCount(n)));
  assert(Scratch.Values.size() == Points.size() && Scratch.Kernels);
  const TFieldKernels& Kernels = *Scratch.Kernels;

  // The lattice is regular: a coordinate depends on its own index only.
  for (int32_t Index = 0; Index < S; ++Index) {
    Scratch.AxisX[size_t(Index)] = Points[size_t(LatticeIndex(Index, 0, 0, S))].Position.x;
    Scratch.AxisY[size_t(Index)] = Points[size_t(LatticeIndex(0, Index, 0, S))].Position.y;
    Scratch.AxisZ[size_t(Index)] = Points[size_t(LatticeIndex(0, 0, Index, S))].Position.z;
  }

  // FieldAt at every point, ball after ball: each point's sum gets its terms in index order. Each
  // square of an offset is the one FieldContribution works out, so only the sums are left to the loop.
  float* const Values = Scratch.Values.data();
  std::fill(Scratch.Values.begin(), Scratch.Values.end(), 0.0f);
  double* const XSquares = Scratch.XSquares.data();
  double* const YSquares = Scratch.YSquares.data();
  double* const ZSquares = Scratch.ZSquares.data();
  for (const TMetaBall* Ball : Balls) {
    for (int32_t Index = 0; Index < S; ++Index) {
      const double Dx = double(Scratch.AxisX[size_t(Index)]) - Ball->X;
      const double Dz = double(Scratch.AxisZ[size_t(Index)]) - Ball->Z;
      XSquares[Index] = Dx * Dx;
      ZSquares[Index] = Dz * Dz;
    }
    for (int32_t j = 0; j < S; ++j) {
      const double Dy = double(Scratch.AxisY[size_t(j)]) - Ball->Y;
      double* const YRow = YSquares + ptrdiff_t(j) * S;
      std::fill(YRow, YRow + S, Dy * Dy);
      if (j > 0) std::copy(ZSquares, ZSquares + S, ZSquares + ptrdiff_t(j) * S);
    }
    Kernels.AddBallTerms(XSquares, YSquares, ZSquares, double(Ball->Radius) * Ball->Radius, Values, S);
  }

  Kernels.StoreValues(Values, S, Points.data(), Scratch.Outside.data());

  // Normals only where the polygonizer reads them: at the corners of crossed cells.
  FindCrossedCells(n, Scratch.Outside.data(), Scratch.Crossed.data(), Scratch.Needed.data());
  float* const NormalX = Scratch.NormalX.data();
  float* const NormalY = Scratch.NormalY.data();
  float* const NormalZ = Scratch.NormalZ.data();
  const int32_t Count =
      GatherNormals(Values, n, Scratch.Needed.data(), Scratch.NormalIndex.data(), NormalX, NormalY, NormalZ);
  Kernels.ScaleNormals(NormalX, NormalY, NormalZ, Count);
  for (int32_t m = 0; m < Count; ++m)
    Points[size_t(Scratch.NormalIndex[size_t(m)])].SurfaceNormal = {NormalX[m], NormalY[m], NormalZ[m]};

  PolygonizeCrossedCells(Cells.data(), n, Scratch.Outside.data(), Scratch.Crossed.data(), Wireframe, Sink);
}

void ScaleToUnit(TVector& V) {
  const float L = float(std::sqrt(double(V.x) * V.x + double(V.y) * V.y + double(V.z) * V.z));
  if (L == 0.0f || L == 1.0f) return;
  V.x /= L;
  V.y /= L;
  V.z /= L;
}
