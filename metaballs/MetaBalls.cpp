// The field, the sampling lattice and the per-frame pass of TMetaBalls.
#include "metaballs/MetaBalls.h"

#include <cassert>
#include <cmath>
#include <cstddef>

float TMetaBall::FieldContribution(const TVector& P) const {
  const double Dx = double(P.x) - X;
  const double Dy = double(P.y) - Y;
  const double Dz = double(P.z) - Z;
  return float(double(Radius) * Radius / (Dx * Dx + Dy * Dy + Dz * Dz));
}

TMetaBalls::TMetaBalls() { BuildGrid(); }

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

  // Storage order is i outermost, k innermost.
  for (TSamplePoint& Point : Points) Point.FieldValue = FieldAt(Point.Position);

  TSamplePoint* const P = Points.data();
  const ptrdiff_t Di = ptrdiff_t(S) * S;
  const ptrdiff_t Dj = S;
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = 1; j < n; ++j)
      for (int32_t k = 1; k < n; ++k) {
        TSamplePoint* const Here = P + LatticeIndex(i, j, k, S);
        TVector& Normal = Here->SurfaceNormal;
        Normal.x = Here[-Di].FieldValue - Here[Di].FieldValue;
        Normal.y = Here[-Dj].FieldValue - Here[Dj].FieldValue;
        Normal.z = Here[-1].FieldValue - Here[1].FieldValue;
        ScaleToUnit(Normal);
      }

  for (const TSampleCell& Cell : Cells) PolygonizeCell(Cell, Wireframe, Sink);
}

void ScaleToUnit(TVector& V) {
  const float L = float(std::sqrt(double(V.x) * V.x + double(V.y) * V.y + double(V.z) * V.z));
  if (L == 0.0f || L == 1.0f) return;
  V.x /= L;
  V.y /= L;
  V.z /= L;
}
