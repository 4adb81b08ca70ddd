// Working storage of one set's per-frame pass, sized by BuildGrid so that Render allocates nothing.
// Nothing in it outlives a frame.
#pragma once
#include <cstdint>
#include <vector>

namespace metaballs {

struct FieldKernels;

struct RenderScratch {
  // The field at every lattice point, at the point's storage index, summed ball by ball.
  std::vector<float> Values;
  // A group of balls' squared offsets and squared radii, laid out as BallSquares (FieldKernels.h)
  // describes: BallsPerPass rows of Stride entries each, and BallsPerPass radii.
  std::vector<double> XSquares, YSquares, ZSquares, RadiusSquares;
  // The lattice's coordinate along each axis, per index (S entries each).
  std::vector<float> AxisX, AxisY, AxisZ;
  // Bit rows (CellSweep.h): points outside, cells crossed, points whose normals are read.
  std::vector<uint64_t> Outside, Crossed, Needed;
  // The normals to work out this frame: the point's storage index and its x, y and z, (n − 1)³ entries.
  std::vector<int32_t> NormalIndex;
  std::vector<float> NormalX, NormalY, NormalZ;
  // The crossings of the edges around one slab of cells (CellSweep.h).
  std::vector<float> Crossings;
  // The vector code in use; BestFieldKernels() unless a test or benchmark picks another.
  const FieldKernels* Kernels = nullptr;
};

}  // namespace metaballs
