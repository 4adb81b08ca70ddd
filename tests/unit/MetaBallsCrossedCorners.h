// Which lattice points are corners of a cell with corners on both sides of the surface: the points whose
// SurfaceNormal the polygonizer reads, and so the ones Render gives a normal each frame.
#pragma once
#include <cstddef>
#include <vector>

#include "metaballs/MetaBalls.h"

// Indexed like Set.Points; from the FieldValues now in Set.Points.
inline std::vector<bool> CornersOfCrossedCells(const metaballs::TMetaBalls& Set) {
  std::vector<bool> Marked(Set.Points.size());
  for (const metaballs::TSampleCell& Cell : Set.Cells) {
    int Outside = 0;
    for (const metaballs::TSamplePoint* Corner : Cell.Corners) Outside += Corner->FieldValue < 1.0f;
    if (Outside == 0 || Outside == 8) continue;
    for (const metaballs::TSamplePoint* Corner : Cell.Corners) Marked[size_t(Corner - Set.Points.data())] = true;
  }
  return Marked;
}
