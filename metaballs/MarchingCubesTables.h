// The marching-cubes lookup tables: the standard published edge table and triangle table, for the corner
// order of TSampleCell and the edge numbering below.
#pragma once
#include <cstdint>

namespace metaballs {

// Edge e joins corners CellEdgeCorners[e][0] and CellEdgeCorners[e][1]; the first is the one whose
// sample is passed first to InterpolateVertex.
inline constexpr int32_t CellEdgeCorners[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0},  // round the face at k
    {4, 5}, {5, 6}, {6, 7}, {7, 4},  // round the face at k+1
    {0, 4}, {1, 5}, {2, 6}, {3, 7},  // along z
};

// Indexed by case number (bit m set when corner m is outside): bit e set when edge e is crossed.
extern const int32_t EdgeTable[256];

// Indexed by case number: edge numbers three at a time, one triangle per triple, at most five, then -1;
// every entry after the last triple is -1.
extern const int32_t TriangleTable[256][16];

}  // namespace metaballs
