// Deterministic pseudo-random numbers for the media generators: the same seed gives the same
// pictures on every run and every machine (integer arithmetic only).
#pragma once
#include <cstdint>

namespace media {

// A well-mixed 32-bit hash of x (an avalanche mix: every input bit changes about half the output bits).
inline uint32_t Hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A stream of numbers from one seed (a counter run through Hash32).
struct Rng {
  uint32_t state;

  explicit Rng(uint32_t seed) : state(Hash32(seed ^ 0x9e3779b9U)) {}

  uint32_t Next() {
    state += 0x9e3779b9U;
    return Hash32(state);
  }
  // Uniform in [0, 1).
  float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Uniform integer in [0, n); n > 0.
  uint32_t Below(uint32_t n) { return uint32_t((uint64_t(Next()) * n) >> 32); }
};

}  // namespace media
