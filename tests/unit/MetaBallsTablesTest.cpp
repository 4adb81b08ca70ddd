// The marching-cubes tables against the corner and edge numbering and against the geometry of the cube.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>

#include "metaballs/MarchingCubesTables.h"

using metaballs::CellEdgeCorners;
using metaballs::EdgeTable;
using metaballs::TriangleTable;

namespace {

constexpr int Corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Twice the midpoint of edge e, so that it stays in integers.
std::array<int, 3> Midpoint2(int e) {
  const int* A = Corner[CellEdgeCorners[e][0]];
  const int* B = Corner[CellEdgeCorners[e][1]];
  return {A[0] + B[0], A[1] + B[1], A[2] + B[2]};
}

bool Outside(int CaseNumber, int m) { return (CaseNumber >> m) & 1; }

TEST(MarchingCubesTables, EdgesJoinNeighbouringCornersOnce) {
  std::set<std::pair<int, int>> Seen;
  for (int e = 0; e < 12; ++e) {
    const int A = CellEdgeCorners[e][0], B = CellEdgeCorners[e][1];
    int Differences = 0;
    for (int Axis = 0; Axis < 3; ++Axis) Differences += Corner[A][Axis] != Corner[B][Axis];
    EXPECT_EQ(Differences, 1) << e;
    EXPECT_TRUE(Seen.insert({std::min(A, B), std::max(A, B)}).second) << e;
  }
}

TEST(MarchingCubesTables, EdgeTableSetsExactlyTheEdgesWhoseCornersDisagree) {
  for (int c = 0; c < 256; ++c) {
    int Expected = 0;
    for (int e = 0; e < 12; ++e)
      if (Outside(c, CellEdgeCorners[e][0]) != Outside(c, CellEdgeCorners[e][1])) Expected |= 1 << e;
    EXPECT_EQ(EdgeTable[c], Expected) << "case " << c;
  }
  EXPECT_EQ(EdgeTable[0], 0);
  EXPECT_EQ(EdgeTable[255], 0);
  EXPECT_EQ(EdgeTable[1], 0x109);
}

TEST(MarchingCubesTables, EveryRowNamesItsCrossedEdgesInTriplesEndingWithMinusOne) {
  for (int c = 0; c < 256; ++c) {
    const int32_t* Row = TriangleTable[c];
    int Length = 0;
    while (Length < 16 && Row[Length] != -1) ++Length;
    ASSERT_EQ(Length % 3, 0) << "case " << c;
    ASSERT_LE(Length, 15) << "case " << c;
    for (int t = Length; t < 16; ++t) EXPECT_EQ(Row[t], -1) << "case " << c << " entry " << t;
    int Named = 0;
    for (int t = 0; t < Length; t += 3) {
      for (int v = 0; v < 3; ++v) {
        ASSERT_GE(Row[t + v], 0);
        ASSERT_LT(Row[t + v], 12);
        Named |= 1 << Row[t + v];
      }
      EXPECT_TRUE(Row[t] != Row[t + 1] && Row[t + 1] != Row[t + 2] && Row[t] != Row[t + 2]) << "case " << c;
    }
    EXPECT_EQ(Named, EdgeTable[c]) << "case " << c;
  }
  EXPECT_EQ(TriangleTable[0][0], -1);
  EXPECT_EQ(TriangleTable[255][0], -1);
  EXPECT_EQ((std::array{TriangleTable[1][0], TriangleTable[1][1], TriangleTable[1][2], TriangleTable[1][3]}),
            (std::array{0, 8, 3, -1}));
}

// Each case's triangles form a surface that closes inside the cube: a side shared by two triangles runs
// through the cube, once in each direction, and a side of only one triangle lies on a face of the cube.
// Every triangle, wound as listed, faces towards its outside corners.
TEST(MarchingCubesTables, EveryCaseIsAClosedSurfaceFacingOutwards) {
  for (int c = 0; c < 256; ++c) {
    const int32_t* Row = TriangleTable[c];
    std::map<std::pair<int, int>, int> Sides;  // directed side -> uses
    for (int t = 0; Row[t] != -1; t += 3) {
      const int E[3] = {Row[t], Row[t + 1], Row[t + 2]};
      for (int v = 0; v < 3; ++v) ++Sides[{E[v], E[(v + 1) % 3]}];

      const auto P0 = Midpoint2(E[0]), P1 = Midpoint2(E[1]), P2 = Midpoint2(E[2]);
      const int U[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
      const int V[3] = {P2[0] - P0[0], P2[1] - P0[1], P2[2] - P0[2]};
      const int Normal[3] = {U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2], U[0] * V[1] - U[1] * V[0]};
      int Facing = 0;  // sum over the triangle's edges of Normal · (inside corner → outside corner)
      for (int e : E) {
        int In = CellEdgeCorners[e][0], Out = CellEdgeCorners[e][1];
        if (Outside(c, In)) std::swap(In, Out);
        for (int Axis = 0; Axis < 3; ++Axis) Facing += Normal[Axis] * (Corner[Out][Axis] - Corner[In][Axis]);
      }
      EXPECT_GT(Facing, 0) << "case " << c << " triangle " << t / 3;
    }
    for (const auto& [Side, Uses] : Sides) {
      EXPECT_EQ(Uses, 1) << "case " << c;
      const auto A = Midpoint2(Side.first), B = Midpoint2(Side.second);
      bool OnFace = false;
      for (int Axis = 0; Axis < 3; ++Axis) OnFace |= A[Axis] == B[Axis] && (A[Axis] == 0 || A[Axis] == 2);
      const bool Reversed = Sides.count({Side.second, Side.first}) != 0;
      EXPECT_NE(OnFace, Reversed) << "case " << c << " side " << Side.first << "-" << Side.second;
    }
  }
}

}  // namespace
