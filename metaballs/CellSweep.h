// The normals and triangles of the per-frame pass, over the cells whose corners lie on both sides of the
// surface only: a cell with all corners on one side draws nothing, and a normal is read only at the
// corners of the other cells.
//
// Bit rows: one bit per lattice point or cell along k, W = (n + 64) / 64 words per row (i, j), bit
// k mod 64 of word k / 64. Outside, per point row (i·S + j), S = n + 1: set when the point's FieldValue
// is below 1.0. Crossed, per cell row (i·n + j): set when the cell has corners on both sides. Needed,
// per point row: set when the point is a corner of a crossed cell.
#pragma once
#include <cstdint>

#include "metaballs/MetaBalls.h"

namespace metaballs {

// Words per bit row of a lattice of n cells per axis.
constexpr int32_t BitRowWords(int32_t n) { return (n + 64) / 64; }

// Outside from the field at every point, Values[LatticeIndex(i, j, k, n + 1)].
void FindOutsidePoints(const float* Values, int32_t n, uint64_t* Outside);

// Crossed and Needed from Outside.
void FindCrossedCells(int32_t n, const uint64_t* Outside, uint64_t* Crossed, uint64_t* Needed);

// The central differences v(−1) − v(+1) along x, y and z at every interior point with its Needed bit
// set, into X, Y and Z, and the point's storage index into Index, i outermost and k innermost. Returns
// how many; the arrays hold (n − 1)³ entries.
int32_t GatherNormals(const float* Values, int32_t n, const uint64_t* Needed, int32_t* Index, float* X, float* Y,
                      float* Z);

// Polygonizes every crossed cell (i outermost, k innermost) exactly as PolygonizeCell does on the cell
// BuildGrid wires, with its case number from Outside. Each crossing is worked out once for the cells
// that share its edge in its direction, into Crossings (CrossingStoreFloats(n) floats). The corners'
// FieldValue and SurfaceNormal are in place.
void PolygonizeCrossedCells(const TSamplePoint* Points, int32_t n, const uint64_t* Outside, const uint64_t* Crossed,
                            float* Crossings, bool Wireframe, TriangleSink Sink);

// The floats PolygonizeCrossedCells keeps crossings in for a lattice of n cells per axis: eight kinds
// of six floats per point of a plane.
constexpr int64_t CrossingStoreFloats(int32_t n) { return int64_t(8) * 6 * (n + 1) * (n + 1); }

// The crossings and triangles of a cell whose case number is CaseNumber, not 0 or 255.
void PolygonizeCase(const TSampleCell& Cell, int32_t CaseNumber, bool Wireframe, TriangleSink Sink);

}  // namespace metaballs
