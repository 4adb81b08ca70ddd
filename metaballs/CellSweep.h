// The third stage of the per-frame pass: only the cells whose corners lie on both sides of the surface
// are polygonized; the others would draw nothing.
#pragma once
#include <cstdint>

#include "metaballs/MetaBalls.h"

// Polygonizes every cell of an n³ lattice (i outermost, k innermost) that has corners on both sides,
// exactly as PolygonizeCell does. Outside holds one bit per lattice point, in the layout of
// TFieldKernels::StoreValuesAndNormals, and must agree with the corners' FieldValue; Cells are wired as
// BuildGrid wires them.
void PolygonizeCrossedCells(const TSampleCell* Cells, int32_t n, const uint64_t* Outside, bool Wireframe,
                            TTriangleSink Sink);
