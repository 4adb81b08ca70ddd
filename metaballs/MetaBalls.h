// Metaballs: a scalar field of spherical balls, sampled once per frame on a regular cubic lattice and
// polygonized with marching cubes at the iso level 1.0.
//
// The field at P is the sum over all balls of Radius² / |P − centre|², so a lone ball's surface is the
// sphere of its radius and nearby balls merge into one blob. A sample on a ball's centre gives +infinity
// (floating-point exceptions stay masked) and counts as inside. Every quotient, sum and length is
// rounded to a 32-bit float at the step documented on each operation; the results are bit-exact.
#pragma once
#include <cstdint>
#include <vector>

#include "metaballs/RenderScratch.h"

namespace metaballs {

// Three 32-bit floats; value-initialised to zero.
struct TVector {
  float x, y, z;
};

// One ball: its centre and the strength of its term. All four fields are 0 at creation.
class TMetaBall {
 public:
  float X = 0;
  float Y = 0;
  float Z = 0;
  // r of the term r²/d²; a lone ball's iso surface is the sphere of this radius.
  float Radius = 0;

  // Radius² / ((P.x − X)² + (P.y − Y)² + (P.z − Z)²), worked out in double and rounded to float once.
  // +infinity at the centre (NaN there when Radius is 0).
  float FieldContribution(const TVector& P) const;
};

// One lattice point. New entries of TMetaBalls::Points are all zero.
struct TSamplePoint {
  TVector Position;       // where the field is sampled; set by BuildGrid
  TVector SurfaceNormal;  // unit, outward; zero on the lattice's outer faces, which get no normal
  float FieldValue;       // the field at Position; set by the first stage of Render
};

// One lattice cube. Corner m points at the lattice point below, for the cell (i, j, k):
//   0 (i, j, k)      1 (i+1, j, k)      2 (i+1, j+1, k)      3 (i, j+1, k)
//   4 (i, j, k+1)    5 (i+1, j, k+1)    6 (i+1, j+1, k+1)    7 (i, j+1, k+1)
// Corners 0 to 3 go round the face at k, 4 to 7 round the face at k+1; corner m+4 is one step along z
// from corner m. The points are entries of the owning set's Points.
struct TSampleCell {
  TSamplePoint* Corners[8];
};

// The crossings of one cell's edges, indexed by edge number (MarchingCubesTables.h); only the entries of
// the crossed edges are filled.
struct CellCrossings {
  TVector Position[12];
  TVector Normal[12];
};

// Where the polygonizer hands its triangles: Emit is called once per triangle, in drawing order, with
// the three edge numbers of its vertices (in vertex order) into Crossings. Wireframe: draw the triangle
// as a closed outline instead of filled. Context is the sink's own, passed back unchanged.
struct TriangleSink {
  void (*Emit)(void* Context, const CellCrossings& Crossings, const int32_t* Edges, bool Wireframe);
  void* Context;
};

// The sink that draws into the current OpenGL context, each triangle on its own: glBegin(GL_TRIANGLES,
// or GL_LINE_LOOP for Wireframe), then for each vertex glNormal3fv and glVertex3fv, then glEnd. It
// touches no other OpenGL state.
TriangleSink GlTriangleSink();

// The set of balls with its sampling lattice. Not copyable: Cells point into Points.
class TMetaBalls {
 public:
  // n, the number of cells along each axis, 1 to 1289. BuildGrid sizes the arrays for it; Render expects
  // them to match, so a change must be followed by BuildGrid (the show never changes it).
  int32_t Resolution = 25;
  // Edge length of the sampled cube, which is centred at the origin.
  float Extent = 1.0f;
  // Draw outlines instead of filled triangles.
  bool Wireframe = false;
  // The balls in the order they were added. Not owned: the caller creates them and keeps them alive
  // for as long as the set renders.
  std::vector<TMetaBall*> Balls;
  // (n+1)³ points; point (i, j, k), each 0 to n, at LatticeIndex(i, j, k, n+1).
  std::vector<TSamplePoint> Points;
  // n³ cells; cell (i, j, k), each 0 to n−1, at LatticeIndex(i, j, k, n).
  std::vector<TSampleCell> Cells;
  // The per-frame pass's working storage, sized by BuildGrid.
  RenderScratch Scratch;

  // Resolution 25, Extent 1.0, Wireframe off, no balls; the lattice is built.
  TMetaBalls();
  TMetaBalls(const TMetaBalls&) = delete;
  TMetaBalls& operator=(const TMetaBalls&) = delete;

  // Extent := Value, then BuildGrid.
  void SetExtent(float Value);
  // Appends the reference; the ball's index is the previous ball count.
  void AddBall(TMetaBall* Ball);
  // Index from 0 to the ball count − 1.
  TMetaBall* GetBall(int32_t Index) const;
  void SetBall(int32_t Index, TMetaBall* Ball);

  // The sum of the balls' contributions in index order, rounded to float after each addition; 0
  // without balls.
  float FieldAt(const TVector& P) const;

  // Sizes both arrays (before anything refers into them) and the scratch, sets every Position to
  // (index ÷ n) × Extent − Extent ÷ 2 per axis, worked out in double and stored as float, and wires
  // every cell's corners. Leaves FieldValue and SurfaceNormal as they are.
  void BuildGrid();

  // The per-frame pass, in this order: FieldValue := FieldAt(Position) at every point; SurfaceNormal at
  // every interior point (the central differences v(−1) − v(+1) along each axis, not divided by the
  // spacing, then ScaleToUnit); then PolygonizeCell on every cell, i outermost and k innermost, into
  // Sink. The results are those bit for bit; the work is done in vector loops, and cells with all
  // corners on one side, which draw nothing, are skipped. Expects the Positions and the wiring as
  // BuildGrid left them. Allocates nothing, caches nothing between frames, and touches OpenGL only
  // through Sink.
  void Render(TriangleSink Sink = GlTriangleSink());
};

// S³, the number of entries of a lattice with S entries per axis; S from 0 to 1290.
constexpr int32_t LatticeCount(int32_t S) { return S * S * S; }

// The storage index of lattice entry (i, j, k) in a lattice of S entries per axis: k varies fastest.
constexpr int32_t LatticeIndex(int32_t i, int32_t j, int32_t k, int32_t S) { return k + S * (j + S * i); }

// Divides V by its length L = √(x² + y² + z²) (worked out in double, rounded to float); a V whose L is
// exactly 0 or exactly 1 is left unchanged.
void ScaleToUnit(TVector& V);

// Triangulates one cell at the iso level 1.0 and hands its triangles to Sink in the order of its
// triangle-table row. A corner whose FieldValue is below 1.0 is outside; 1.0 and above (and +infinity)
// is inside. A cell wholly inside or outside costs the classification only.
void PolygonizeCell(const TSampleCell& Cell, bool Wireframe, TriangleSink Sink = GlTriangleSink());

// The point where the field crosses 1.0 on the edge from A to B, and the normal there (not rescaled to
// unit length). Exact comparisons: A's sample when A's value is 1.0, else B's when B's is 1.0, else A's
// when both values are equal; otherwise mu := (1 − a) / (b − a) rounded to float, and each component
// becomes (B.c − A.c) × mu + A.c, worked out in double and stored as float.
void InterpolateVertex(const TSamplePoint& A, const TSamplePoint& B, TVector& Position, TVector& Normal);

}  // namespace metaballs
