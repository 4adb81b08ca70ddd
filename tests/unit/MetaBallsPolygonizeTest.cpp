// Marching cubes over one cell: classification, the crossing points and the triangles handed over.
#include <gtest/gtest.h>

#include "MetaBallsTriangleRecorder.h"
#include "metaballs/MarchingCubesTables.h"
#include "metaballs/MetaBalls.h"

using metaballs::CellEdgeCorners;
using metaballs::TriangleTable;
using metaballs::TVector;
using metaballs::TSamplePoint;
using metaballs::TSampleCell;
using metaballs::PolygonizeCell;
using metaballs::InterpolateVertex;

namespace {

// A unit cube in the corner order, each corner with its own normal, and a cell wired to it.
class UnitCell : public ::testing::Test {
 protected:
  UnitCell() {
    static constexpr float Offset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int m = 0; m < 8; ++m) {
      Corner[m].Position = {Offset[m][0], Offset[m][1], Offset[m][2]};
      Corner[m].SurfaceNormal = {float(m), -2.0f * m, 0.5f};
      Cell.Corners[m] = &Corner[m];
    }
  }

  // Corners whose bit is set in CaseNumber get Outside, the others Inside.
  void Classify(int CaseNumber, float Outside = 0.5f, float Inside = 1.5f) {
    for (int m = 0; m < 8; ++m) Corner[m].FieldValue = (CaseNumber >> m & 1) ? Outside : Inside;
  }

  std::vector<TRecordedTriangle> Polygonize(bool Wireframe = false) {
    TTriangleRecorder Recorder;
    PolygonizeCell(Cell, Wireframe, Recorder.Sink());
    return Recorder.Triangles;
  }

  TVector Midpoint(int Edge, bool OfNormals) const {
    const TSamplePoint& A = Corner[CellEdgeCorners[Edge][0]];
    const TSamplePoint& B = Corner[CellEdgeCorners[Edge][1]];
    const TVector& U = OfNormals ? A.SurfaceNormal : A.Position;
    const TVector& V = OfNormals ? B.SurfaceNormal : B.Position;
    return {(U.x + V.x) / 2, (U.y + V.y) / 2, (U.z + V.z) / 2};
  }

  TSamplePoint Corner[8]{};
  TSampleCell Cell{};
};

TEST_F(UnitCell, WhollyInsideOrOutsideDrawsNothing) {
  for (int CaseNumber : {0, 255}) {
    Classify(CaseNumber);
    EXPECT_TRUE(Polygonize().empty()) << CaseNumber;
  }
}

TEST_F(UnitCell, CornerZeroOutsideIsOneTriangleOnEdgesZeroEightThree) {
  Classify(1);
  const auto Triangles = Polygonize();
  ASSERT_EQ(Triangles.size(), 1u);
  const int Edges[3] = {0, 8, 3};
  for (int v = 0; v < 3; ++v) {
    const TRecordedVertex& Vertex = Triangles[0].Vertex[v];
    EXPECT_EQ(Vertex.Edge, Edges[v]);
    // 0.5 to 1.5: halfway, with the plain average of the corner normals.
    EXPECT_TRUE(SameBits(Vertex.Position, Midpoint(Edges[v], false))) << v;
    EXPECT_TRUE(SameBits(Vertex.Normal, Midpoint(Edges[v], true))) << v;
  }
  EXPECT_FALSE(Triangles[0].Wireframe);
}

TEST_F(UnitCell, EveryCaseSendsItsRowInOrderWithVerticesOnTheirEdges) {
  for (int CaseNumber = 0; CaseNumber < 256; ++CaseNumber) {
    Classify(CaseNumber);
    for (bool Wireframe : {false, true}) {
      const auto Triangles = Polygonize(Wireframe);
      const int32_t* Row = TriangleTable[CaseNumber];
      size_t Count = 0;
      while (Count < 5 && Row[3 * Count] != -1) ++Count;
      ASSERT_EQ(Triangles.size(), Count) << CaseNumber;
      for (size_t t = 0; t < Count; ++t) {
        EXPECT_EQ(Triangles[t].Wireframe, Wireframe);
        for (int v = 0; v < 3; ++v) {
          const TRecordedVertex& Vertex = Triangles[t].Vertex[v];
          ASSERT_EQ(Vertex.Edge, Row[3 * t + v]) << CaseNumber;
          ASSERT_TRUE(SameBits(Vertex.Position, Midpoint(Vertex.Edge, false))) << CaseNumber;
        }
      }
    }
  }
}

TEST_F(UnitCell, ACornerAtExactlyOneIsInsideAndCarriesTheVertex) {
  Classify(2);                  // corner 1 outside: the triangle on edges 0, 1, 9
  Corner[0].FieldValue = 1.0f;  // inside, and the crossing of edge 0 lies on it
  const auto Triangles = Polygonize();
  ASSERT_EQ(Triangles.size(), 1u);
  const TRecordedVertex& OnEdge0 = Triangles[0].Vertex[0];
  ASSERT_EQ(OnEdge0.Edge, 0);
  EXPECT_TRUE(SameBits(OnEdge0.Position, Corner[0].Position));
  EXPECT_TRUE(SameBits(OnEdge0.Normal, Corner[0].SurfaceNormal));
  EXPECT_EQ(Triangles[0].Vertex[1].Edge, 1);
  EXPECT_EQ(Triangles[0].Vertex[2].Edge, 9);

  // Corner 0 outside, all others exactly at the iso level: case 1, each vertex on the corner at 1.0.
  Classify(1, 0.5f, 1.0f);
  const auto OnCorners = Polygonize();
  ASSERT_EQ(OnCorners.size(), 1u);
  const int Edges[3] = {0, 8, 3}, Corners[3] = {1, 4, 3};
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(OnCorners[0].Vertex[v].Edge, Edges[v]);
    EXPECT_TRUE(SameBits(OnCorners[0].Vertex[v].Position, Corner[Corners[v]].Position)) << v;
    EXPECT_TRUE(SameBits(OnCorners[0].Vertex[v].Normal, Corner[Corners[v]].SurfaceNormal)) << v;
  }
}

TEST(MetaBallsInterpolateVertex, FollowsTheExactRulesAndInterpolatesInDouble) {
  struct Case {
    float a, b;
    float Expected;  // the x of position and normal; A at x = 2, B at x = 6
  };
  const Case Cases[] = {
      {1.0f, 0.3f, 2.0f},   // a is the iso level: A
      {0.3f, 1.0f, 6.0f},   // b is: B
      {1.0f, 1.0f, 2.0f},   // both are: A
      {0.7f, 0.7f, 2.0f},   // equal values: A
      {0.5f, 1.5f, 4.0f},   // halfway
      {1.5f, 0.5f, 4.0f},   // halfway, from the inside
      {0.25f, 1.25f, 5.0f},  // three quarters along
  };
  for (const Case& C : Cases) {
    const TSamplePoint A{{2, 10, -1}, {2, 0, 1}, C.a};
    const TSamplePoint B{{6, 10, -1}, {6, 0, 1}, C.b};
    TVector Position{}, Normal{};
    InterpolateVertex(A, B, Position, Normal);
    EXPECT_EQ(Position.x, C.Expected) << C.a << " " << C.b;
    EXPECT_EQ(Normal.x, C.Expected) << C.a << " " << C.b;
    EXPECT_EQ(Position.y, 10.0f);
    EXPECT_EQ(Position.z, -1.0f);
    EXPECT_EQ(Normal.y, 0.0f);
    EXPECT_EQ(Normal.z, 1.0f);
  }

  // The normal is not rescaled: halfway between two unit normals is shorter than 1.
  const TSamplePoint A{{0, 0, 0}, {1, 0, 0}, 0.5f};
  const TSamplePoint B{{1, 0, 0}, {0, 1, 0}, 1.5f};
  TVector Position{}, Normal{};
  InterpolateVertex(A, B, Position, Normal);
  EXPECT_TRUE(SameBits(Normal, TVector{0.5f, 0.5f, 0}));

  // (B − A) × mu + A in float would give -2.2795257568359375 here.
  const TSamplePoint Near{{-2.3207643032073975f, 0, 0}, {}, 0.7126898765563965f};
  const TSamplePoint Far{{-2.0207643508911133f, 0, 0}, {}, 2.8027920722961426f};
  InterpolateVertex(Near, Far, Position, Normal);
  EXPECT_EQ(Position.x, -2.2795255184173584f);
}

}  // namespace
