// The metaball field, the sampling lattice and the stages of the per-frame pass.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "MetaBallsCrossedCorners.h"
#include "MetaBallsTriangleRecorder.h"
#include "metaballs/MetaBalls.h"

using metaballs::TVector;
using metaballs::TMetaBall;
using metaballs::TSamplePoint;
using metaballs::TSampleCell;
using metaballs::TMetaBalls;
using metaballs::LatticeCount;
using metaballs::LatticeIndex;
using metaballs::ScaleToUnit;
using metaballs::PolygonizeCell;

namespace {

// Gives a vector the equality and the order that EXPECT_EQ and std::set need. As floats are
// compared by value, -0 equals 0.
std::tuple<float, float, float> Tuple(const TVector& V) { return {V.x, V.y, V.z}; }

bool IsZero(const TVector& V) { return V.x == 0 && V.y == 0 && V.z == 0; }

// Point indices run from 0 to n inclusive, as n cells in a row have n + 1 points.
bool OnOuterFace(int i, int j, int k, int n) {
  return i == 0 || j == 0 || k == 0 || i == n || j == n || k == n;
}

// 25 cells per axis need 26 points. The cube is centred on the origin, so an extent of 1 reaches
// from -0.5 to 0.5.
TEST(MetaBallsSet, StartsWithDefaultsAndABuiltLattice) {
  const TMetaBall Ball;
  EXPECT_EQ(Ball.X, 0.0f);
  EXPECT_EQ(Ball.Y, 0.0f);
  EXPECT_EQ(Ball.Z, 0.0f);
  EXPECT_EQ(Ball.Radius, 0.0f);

  const TMetaBalls Set;
  EXPECT_EQ(Set.Resolution, 25);
  EXPECT_EQ(Set.Extent, 1.0f);
  EXPECT_FALSE(Set.Wireframe);
  EXPECT_TRUE(Set.Balls.empty());
  ASSERT_EQ(Set.Points.size(), 26u * 26u * 26u);
  ASSERT_EQ(Set.Cells.size(), 25u * 25u * 25u);
  EXPECT_EQ(Tuple(Set.Points.front().Position), std::make_tuple(-0.5f, -0.5f, -0.5f));
  EXPECT_EQ(Tuple(Set.Points.back().Position), std::make_tuple(0.5f, 0.5f, 0.5f));
  for (const TSamplePoint& Point : Set.Points) {
    ASSERT_EQ(Point.FieldValue, 0.0f);
    ASSERT_TRUE(IsZero(Point.SurfaceNormal));
  }
}

// The set keeps the addresses, not copies: a ball changed later counts in the next Render, and it
// has to outlive its use by the set. SetBall replaces an entry in place, so the count stays at 2.
TEST(MetaBallsSet, KeepsBallReferencesInOrder) {
  TMetaBall A, B, C;
  TMetaBalls Set;
  Set.AddBall(&A);
  Set.AddBall(&B);
  EXPECT_EQ(Set.GetBall(0), &A);
  EXPECT_EQ(Set.GetBall(1), &B);
  Set.SetBall(0, &C);
  EXPECT_EQ(Set.GetBall(0), &C);
  EXPECT_EQ(Set.GetBall(1), &B);
  EXPECT_EQ(Set.Balls.size(), 2u);
}

// The index is (i * count + j) * count + k. For the last point that is 25 * 676 + 25 * 26 + 25 =
// 17575. The last argument is the number of entries per axis: 26 for points, but 25 for cells.
TEST(MetaBallsLattice, CountAndIndexPutKFastest) {
  EXPECT_EQ(LatticeCount(0), 0);
  EXPECT_EQ(LatticeCount(26), 17576);
  EXPECT_EQ(LatticeIndex(0, 0, 0, 26), 0);
  EXPECT_EQ(LatticeIndex(0, 0, 1, 26), 1);
  EXPECT_EQ(LatticeIndex(0, 1, 0, 26), 26);
  EXPECT_EQ(LatticeIndex(1, 0, 0, 26), 676);
  EXPECT_EQ(LatticeIndex(25, 25, 25, 26), 17575);
  EXPECT_EQ(LatticeIndex(24, 24, 24, 25), 15624);
}

TEST(MetaBallsLattice, EveryPointHasItsOwnEntryAndEveryCellItsOwnCorners) {
  TMetaBalls Set;
  Set.SetExtent(7.5f);
  const int n = Set.Resolution;
  // The extent over the resolution: 7.5 / 25.
  const float Step = 0.3f;

  // Two points at the same place would collapse into one entry, so equal sizes mean that all
  // positions differ.
  std::set<std::tuple<float, float, float>> Positions;
  for (const TSamplePoint& Point : Set.Points) Positions.insert(Tuple(Point.Position));
  EXPECT_EQ(Positions.size(), Set.Points.size());

  // The last point of one row and the first of the next are different entries at different places.
  const TSamplePoint& RowEnd = Set.Points[LatticeIndex(3, 4, n, n + 1)];
  // Its index directly follows that of RowEnd, 2158 after 2157. A row length of n instead of n + 1
  // would make the two share an entry.
  const TSamplePoint& NextRow = Set.Points[LatticeIndex(3, 5, 0, n + 1)];
  EXPECT_NE(&RowEnd, &NextRow);
  // x depends on i alone and y on j alone, so both are taken from other points with the same index
  // and compare exactly, without rounding.
  EXPECT_EQ(Tuple(RowEnd.Position), std::make_tuple(Set.Points[LatticeIndex(3, 0, 0, n + 1)].Position.x,
                                                    Set.Points[LatticeIndex(0, 4, 0, n + 1)].Position.y, 3.75f));
  EXPECT_EQ(NextRow.Position.z, -3.75f);

  // Corner m of cell (i, j, k) sits at the corner-order offset from corner 0, one step per axis.
  static constexpr int Offset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // The corners are plain pointers into Points. They stay valid only while that storage stays
  // where it is, so replacing or growing Points means building the cells again.
  const TSamplePoint* First = Set.Points.data();
  const TSamplePoint* End = First + Set.Points.size();
  std::set<const TSamplePoint*> CornerZeros;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const TSampleCell& Cell = Set.Cells[LatticeIndex(i, j, k, n)];
        // The same i, j, k name the cell and its corner 0, but cells are indexed with n per axis
        // and points with n + 1.
        ASSERT_EQ(Cell.Corners[0], &Set.Points[LatticeIndex(i, j, k, n + 1)]);
        CornerZeros.insert(Cell.Corners[0]);
        for (int m = 0; m < 8; ++m) {
          ASSERT_TRUE(Cell.Corners[m] >= First && Cell.Corners[m] < End);
          const TVector& P = Cell.Corners[m]->Position;
          const TVector& O = Cell.Corners[0]->Position;
          // Near, not equal: positions are rounded to float, so their differences are not exactly
          // 0.3.
          ASSERT_NEAR(P.x - O.x, Offset[m][0] * Step, 1e-5) << i << j << k << " corner " << m;
          ASSERT_NEAR(P.y - O.y, Offset[m][1] * Step, 1e-5) << i << j << k << " corner " << m;
          ASSERT_NEAR(P.z - O.z, Offset[m][2] * Step, 1e-5) << i << j << k << " corner " << m;
        }
      }
  // No two cells start at the same point, so the 15625 cells are all different.
  EXPECT_EQ(CornerZeros.size(), Set.Cells.size());
}

// SetExtent rewrites positions only. Until the next Render the field values still belong to the
// old positions, so they must not be read together with the new ones.
TEST(MetaBallsLattice, SetExtentMovesThePointsAndKeepsTheLengths) {
  TMetaBalls Set;
  TMetaBall Ball;
  Ball.Radius = 0.2f;
  Set.AddBall(&Ball);
  TTriangleRecorder Recorder;
  Set.Render(Recorder.Sink());
  const float CentreValue = Set.Points[LatticeIndex(12, 12, 12, 26)].FieldValue;
  const TVector CentreNormal = Set.Points[LatticeIndex(12, 12, 13, 26)].SurfaceNormal;

  Set.SetExtent(7.5f);
  EXPECT_EQ(Set.Extent, 7.5f);
  EXPECT_EQ(Set.Points.size(), 17576u);
  EXPECT_EQ(Set.Cells.size(), 15625u);
  EXPECT_EQ(Tuple(Set.Points.front().Position), std::make_tuple(-3.75f, -3.75f, -3.75f));
  EXPECT_EQ(Tuple(Set.Points.back().Position), std::make_tuple(3.75f, 3.75f, 3.75f));
  // The second entry is one step along z, as k runs fastest: -3.75 + 0.3. Entry 24 is at -3.75 +
  // 24 * 0.3 = 3.45.
  EXPECT_EQ(Set.Points[1].Position.z, -3.45f);
  EXPECT_EQ(Set.Points[24].Position.z, 3.45f);
  // Values and normals wait for the next Render.
  EXPECT_EQ(Set.Points[LatticeIndex(12, 12, 12, 26)].FieldValue, CentreValue);
  EXPECT_TRUE(SameBits(Set.Points[LatticeIndex(12, 12, 13, 26)].SurfaceNormal, CentreNormal));
  // With an odd resolution the origin is no sample point.
  for (const TSamplePoint& Point : Set.Points) ASSERT_TRUE(Point.Position.x != 0 && Point.Position.z != 0);
}

// A ball adds its squared radius over the squared distance. With radius 5 that is 25 / 25 = 1 at
// the surface, 25 / 6.25 = 4 at half the distance and 25 / 100 = 0.25 at twice. So above 1 is
// inside and below 1 outside.
TEST(MetaBallsField, OneBallIsExactlyOneAtItsRadius) {
  TMetaBall Ball;
  Ball.X = 0.5f;
  Ball.Y = 0.25f;
  Ball.Z = -1.0f;
  Ball.Radius = 5.0f;
  TMetaBalls Set;
  Set.AddBall(&Ball);
  // Offsets of length exactly 5 (and 2.5, 10) from the centre, in several directions.
  const float Directions[][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}, {0, -0.8f, 0.6f}};
  // The directions have length 1, as 0.6 and 0.8 squared add up to 1, so Distance is the real
  // distance from the centre.
  for (const auto& D : Directions) {
    const auto At = [&](float Distance) {
      return TVector{Ball.X + D[0] * Distance, Ball.Y + D[1] * Distance, Ball.Z + D[2] * Distance};
    };
    EXPECT_EQ(Set.FieldAt(At(5.0f)), 1.0f);
    EXPECT_EQ(Ball.FieldContribution(At(5.0f)), 1.0f);
    EXPECT_GT(Set.FieldAt(At(4.99f)), 1.0f);
    EXPECT_LT(Set.FieldAt(At(5.01f)), 1.0f);
    EXPECT_NEAR(Set.FieldAt(At(2.5f)), 4.0f, 1e-6);
    EXPECT_NEAR(Set.FieldAt(At(10.0f)), 0.25f, 1e-7);
  }
  // At the centre the distance is 0, and the float division gives infinity, which still compares
  // as inside.
  EXPECT_EQ(Set.FieldAt({0.5f, 0.25f, -1.0f}), std::numeric_limits<float>::infinity());
}

// At P the first ball gives 1 / 1 and the second 4 / 4, both exactly 1. The third gives about
// 5e-9, too little to change a float sum of 2. The expected value is therefore added in the same
// order and in float, to match bit for bit.
TEST(MetaBallsField, SumsTheBallsInOrderInFloat) {
  TMetaBall A, B, C;
  A.Radius = 1;
  B.X = 3;
  B.Radius = 2;
  C.Z = -1;
  C.Radius = 1e-4f;
  TMetaBalls Set;
  EXPECT_EQ(Set.FieldAt({0.3f, 0.1f, 0.2f}), 0.0f);
  for (TMetaBall* Ball : {&A, &B, &C}) Set.AddBall(Ball);
  const TVector P{1, 0, 0};
  EXPECT_EQ(Set.FieldAt(P), (A.FieldContribution(P) + B.FieldContribution(P)) + C.FieldContribution(P));
  EXPECT_EQ(A.FieldContribution(P), 1.0f);
  EXPECT_EQ(B.FieldContribution(P), 1.0f);
  EXPECT_GT(C.FieldContribution(P), 0.0f);
}

// The comparisons are exact on purpose. The value from rounding on the way is the neighbouring
// float, 2^-25 higher, which a tolerance would let through.
TEST(MetaBallsField, AContributionIsRoundedOnceFromTheQuotient) {
  const TMetaBall Unit{0, 0, 0, 1};
  EXPECT_EQ(Unit.FieldContribution({1, 1, 1}), 1.0f / 3.0f);
  // Here rounding each difference, square and sum to float on the way would give 0.265561580657959.
  const TMetaBall Ball{1.3498762845993042f, -0.9625839591026306f, -1.062676191329956f, 1.4956448078155518f};
  EXPECT_EQ(Ball.FieldContribution({-0.11894597113132477f, 1.3458458185195923f, -0.09458716213703156f}),
            0.2655615508556366f);
}

// A zero vector has to be left alone, since dividing by its length would give NaN. The others show
// the division: (3, 4, 0) has length 5 and (2, 2, 1) has length 3.
TEST(MetaBallsScaleToUnit, ScalesToLengthOneAndLeavesZeroAndUnitAlone) {
  struct Case {
    TVector In, Out;
  };
  const Case Cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{1, 0, 0}, {1, 0, 0}},
      {{0, -1, 0}, {0, -1, 0}},
      {{0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}},  // rounds to length 1 exactly
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, 0, -2}, {0, 0, -1}},
      {{2, 2, 1}, {2 / 3.0f, 2 / 3.0f, 1 / 3.0f}},
  };
  for (const Case& C : Cases) {
    TVector V = C.In;
    // Works in place, so a copy is scaled and the input remains for the failure message.
    ScaleToUnit(V);
    EXPECT_TRUE(SameBits(V, C.Out)) << C.In.x << "," << C.In.y << "," << C.In.z << " -> " << V.x << ","
                                    << V.y << "," << V.z;
  }
}

// With a field of 0 every corner is below 1 and counts as outside, so no cell is crossed and no
// triangle or normal is due.
TEST(MetaBallsRender, ASetWithoutBallsIsZeroEverywhereAndDrawsNothing) {
  TMetaBalls Set;
  Set.SetExtent(7.5f);
  TTriangleRecorder Recorder;
  Set.Render(Recorder.Sink());
  for (const TSamplePoint& Point : Set.Points) {
    ASSERT_EQ(Point.FieldValue, 0.0f);
    ASSERT_TRUE(IsZero(Point.SurfaceNormal));
  }
  EXPECT_TRUE(Recorder.Triangles.empty());
}

// The ball sits slightly off the origin, so a mistake in one axis is not hidden by symmetry. The
// lattice reaches from -2 to 2, which keeps the sphere clear of the outer faces.
TEST(MetaBallsRender, OneBallGivesUnitOutwardNormalsAndASphere) {
  TMetaBall Ball;
  Ball.X = 0.05f;
  Ball.Y = -0.03f;
  Ball.Z = 0.02f;
  Ball.Radius = 1.0f;
  TMetaBalls Set;
  Set.SetExtent(4.0f);
  Set.AddBall(&Ball);
  TTriangleRecorder Recorder;
  Set.Render(Recorder.Sink());
  const int n = Set.Resolution;
  // Has to follow Render, because the marks are worked out from the field values that Render
  // leaves in the points.
  const std::vector<bool> Read = CornersOfCrossedCells(Set);
  int Normals = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k) {
        const size_t Index = size_t(LatticeIndex(i, j, k, n + 1));
        const TSamplePoint& Point = Set.Points[Index];
        // Exact equality: the pass must sum the balls just as FieldAt does, to the last bit.
        ASSERT_EQ(Point.FieldValue, Set.FieldAt(Point.Position));
        const TVector& N = Point.SurfaceNormal;
        // Outer faces get no normal, and a point no crossed cell reads gets none either.
        if (OnOuterFace(i, j, k, n) || !Read[Index]) {
          ASSERT_TRUE(IsZero(N));
          continue;
        }
        ++Normals;
        ASSERT_NEAR(std::sqrt(N.x * N.x + N.y * N.y + N.z * N.z), 1.0, 1e-6);
        // The dot product with the direction from the centre; above 0 the normal points away from
        // the ball.
        const double Outward =
            N.x * (Point.Position.x - Ball.X) + N.y * (Point.Position.y - Ball.Y) + N.z * (Point.Position.z - Ball.Z);
        ASSERT_GT(Outward, 0.0);
      }
  EXPECT_GT(Normals, 500);

  // A sphere of radius 1 at a spacing of 0.16: a few hundred triangles near it, facing outwards.
  EXPECT_GT(Recorder.Triangles.size(), 500u);
  for (const TRecordedTriangle& Triangle : Recorder.Triangles) {
    EXPECT_FALSE(Triangle.Wireframe);
    for (const TRecordedVertex& V : Triangle.Vertex) {
      const double Dx = V.Position.x - Ball.X, Dy = V.Position.y - Ball.Y, Dz = V.Position.z - Ball.Z;
      // The triangles only approximate the sphere, so a vertex may be off by 0.02, an eighth of
      // the spacing.
      ASSERT_NEAR(std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz), 1.0, 0.02);
      ASSERT_GT(V.Normal.x * Dx + V.Normal.y * Dy + V.Normal.z * Dz, 0.0);
    }
  }
}

// Animated renders six frames with moving balls, Fresh only the last state. Bit-equal results show
// that nothing read in a frame is left from an earlier one.
TEST(MetaBallsRender, EachFrameDependsOnTheCurrentBallsOnly) {
  TMetaBall Moving[2], Still[2];
  TMetaBalls Animated, Fresh;
  Animated.SetExtent(7.5f);
  Fresh.SetExtent(7.5f);
  for (int b = 0; b < 2; ++b) {
    Moving[b].Radius = Still[b].Radius = 0.9f;
    Animated.AddBall(&Moving[b]);
    Fresh.AddBall(&Still[b]);
  }
  const int n = Animated.Resolution;
  TTriangleRecorder Frame;
  for (int f = 0; f < 6; ++f) {
    Moving[0].X = 2.0f * std::sin(0.7f * f);
    Moving[1].Y = 1.3f * std::cos(0.4f * f);
    Moving[1].Z = 0.1f * f;
    // The recorder adds to its list. Without this the comparison after the loop would see the
    // triangles of six frames instead of the last.
    Frame.Triangles.clear();
    Animated.Render(Frame.Sink());
    EXPECT_FALSE(Frame.Triangles.empty());
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j)
        for (int k = 0; k <= n; ++k) {
          if (!OnOuterFace(i, j, k, n)) continue;
          // Checked in each frame, since a ball near the border in one frame could leave a normal
          // behind that later frames do not clear.
          ASSERT_TRUE(IsZero(Animated.Points[LatticeIndex(i, j, k, n + 1)].SurfaceNormal)) << "frame " << f;
        }
  }

  // Assigns the values to the balls Fresh already points to, so they need not be added again.
  for (int b = 0; b < 2; ++b) Still[b] = Moving[b];
  TTriangleRecorder Once;
  Fresh.Render(Once.Sink());
  // Normals elsewhere are left from earlier frames; nothing reads them.
  const std::vector<bool> Read = CornersOfCrossedCells(Fresh);
  for (size_t p = 0; p < Fresh.Points.size(); ++p) {
    // Field values are compared at all points, but normals only where a crossed cell reads them.
    ASSERT_EQ(Animated.Points[p].FieldValue, Fresh.Points[p].FieldValue);
    if (Read[p]) {
      ASSERT_TRUE(SameBits(Animated.Points[p].SurfaceNormal, Fresh.Points[p].SurfaceNormal));
    }
  }
  // Triangles are compared by index below, so both lists need the same length and the same drawing
  // order.
  ASSERT_EQ(Frame.Triangles.size(), Once.Triangles.size());
  for (size_t t = 0; t < Once.Triangles.size(); ++t)
    for (int v = 0; v < 3; ++v) {
      ASSERT_TRUE(SameBits(Frame.Triangles[t].Vertex[v].Position, Once.Triangles[t].Vertex[v].Position));
      ASSERT_TRUE(SameBits(Frame.Triangles[t].Vertex[v].Normal, Once.Triangles[t].Vertex[v].Normal));
    }
}

// The order of the triangles is part of the result, so the reference walks the cells itself and
// compares entry by entry.
TEST(MetaBallsRender, DrawsTheCellsWithIOutermostAndKInnermost) {
  TMetaBall A, B;
  A.Radius = B.Radius = 0.9f;
  A.X = 1.1f;
  B.Y = -0.7f;
  B.Z = 0.4f;
  TMetaBalls Set;
  Set.SetExtent(7.5f);
  Set.AddBall(&A);
  Set.AddBall(&B);
  // Render has to hand this flag on with every triangle; the reference below passes true itself.
  Set.Wireframe = true;
  TTriangleRecorder Rendered;
  Set.Render(Rendered.Sink());

  // Uses the same cells after Render, which has filled in the field values and normals that
  // PolygonizeCell reads.
  TTriangleRecorder CellByCell;
  const int n = Set.Resolution;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) PolygonizeCell(Set.Cells[LatticeIndex(i, j, k, n)], true, CellByCell.Sink());
  // Without any triangles the comparison would pass without testing anything.
  ASSERT_FALSE(Rendered.Triangles.empty());
  ASSERT_EQ(Rendered.Triangles.size(), CellByCell.Triangles.size());
  for (size_t t = 0; t < Rendered.Triangles.size(); ++t) {
    EXPECT_TRUE(Rendered.Triangles[t].Wireframe);
    for (int v = 0; v < 3; ++v) {
      ASSERT_EQ(Rendered.Triangles[t].Vertex[v].Edge, CellByCell.Triangles[t].Vertex[v].Edge);
      ASSERT_TRUE(SameBits(Rendered.Triangles[t].Vertex[v].Position, CellByCell.Triangles[t].Vertex[v].Position));
    }
  }
}

TEST(MetaBallsRender, ABallCentreOnASamplePointIsInfinitelyInside) {
  TMetaBalls Set;
  Set.SetExtent(7.5f);
  const int n = Set.Resolution;
  // Taken after SetExtent, so the position copied into the ball is the one Render samples and the
  // distance is exactly 0.
  const TSamplePoint& Target = Set.Points[LatticeIndex(4, 7, 9, n + 1)];
  TMetaBall Ball;
  Ball.X = Target.Position.x;
  Ball.Y = Target.Position.y;
  Ball.Z = Target.Position.z;
  // At the nearest other sample, 0.3 away, the field is 0.01 / 0.09, about 0.11, well below 1.
  Ball.Radius = 0.1f;  // a third of the spacing: every other sample is outside
  Set.AddBall(&Ball);
  TTriangleRecorder Recorder;
  Set.Render(Recorder.Sink());
  EXPECT_EQ(Target.FieldValue, std::numeric_limits<float>::infinity());
  // The eight cells round the point each see one inside corner: one triangle apiece. The cell whose
  // corner 0 it is has case 254, the triangle on edges 0, 3, 8.
  ASSERT_EQ(Recorder.Triangles.size(), 8u);
  // The point belongs to cells with i 3 or 4, j 6 or 7 and k 8 or 9. The last one drawn is (4, 7,
  // 9), where it is corner 0. Case 254 is 255 less the bit of that one inside corner.
  const TRecordedTriangle& Last = Recorder.Triangles.back();
  EXPECT_EQ(Last.Vertex[0].Edge, 0);
  EXPECT_EQ(Last.Vertex[1].Edge, 3);
  EXPECT_EQ(Last.Vertex[2].Edge, 8);
}

}  // namespace
