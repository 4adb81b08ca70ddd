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
  // One bit per point, set when the point is outside: W = (S + 63) / 64 words per lattice row (i, j).
  std::vector<uint64_t> Outside;
  // The vector code in use; BestFieldKernels() unless a test or benchmark picks another.
  const TFieldKernels* Kernels = nullptr;
};
