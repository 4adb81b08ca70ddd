// Working storage of one set's per-frame pass, sized by BuildGrid so that Render allocates nothing.
// Nothing in it outlives a frame.
#pragma once
#include <cstdint>
#include <vector>

struct TFieldKernels;

struct TRenderScratch {
  // The field at every lattice point, at the point's storage index, summed ball by ball.
  std::vector<float> Values;
  // One ball's squared offsets (lattice coordinate − centre)² in double: along x per i (S entries), and
  // along y and z spread over one plane, entry j·S + k (S² entries each).
  std::vector<double> XSquares, YSquares, ZSquares;
  // The lattice's coordinate along each axis, per index (S entries each).
  std::vector<float> AxisX, AxisY, AxisZ;
  // Bit rows (CellSweep.h): points outside, cells crossed, points whose normals are read.
  std::vector<uint64_t> Outside, Crossed, Needed;
  // The normals to work out this frame: the point's storage index and its x, y and z, (n − 1)³ entries.
  std::vector<int32_t> NormalIndex;
  std::vector<float> NormalX, NormalY, NormalZ;
  // The vector code in use; BestFieldKernels() unless a test or benchmark picks another.
  const TFieldKernels* Kernels = nullptr;
};
