// The show's metaball set for tests and benchmarks: Resolution n, Extent 7.5, five balls of radius 0.9,
// balls 0 to 3 on their paths and ball 4 resting at the origin.
#pragma once
#include <cmath>
#include <cstdint>

#include "metaballs/MetaBalls.h"

struct TShowBalls {
  metaballs::TMetaBall Ball[5];
  metaballs::TMetaBalls Set;

  explicit TShowBalls(int32_t n = 25) {
    Set.Resolution = n;
    Set.SetExtent(7.5f);
    for (metaballs::TMetaBall& B : Ball) {
      B.Radius = 0.9f;
      Set.AddBall(&B);
    }
  }

  // Balls 0 to 3 where the show puts them at show time ElapsedMs (milliseconds) with music pulse Pulse.
  void MoveTo(float ElapsedMs, float Pulse = 0) {
    const float t = float(double(ElapsedMs) / 5000.0 + Pulse);
    const double Paths[4][3] = {
        {2 * std::sin(2.3 * t), 1.3 * std::sin(1.5 * t), 0.7 * std::cos(2.2 * t)},
        {1.5 * std::sin(2.5 * t), 2 * std::cos(2.5 * t), 0.5 * std::cos(0.2 * t)},
        {2 * std::cos(1.3 * t + 10.0 / 3.0), 1.3 * std::sin(2.6 * t + 15.0 / 7.0), 0.5 * std::cos(3.2 * t + 2)},
        {2.3 * std::cos(double(t)), 1.7 * std::sin(2.0 * t), 0.2 * std::sin(0.9 * t)},
    };
    for (int b = 0; b < 4; ++b) {
      Ball[b].X = float(Paths[b][0]);
      Ball[b].Y = float(Paths[b][1]);
      Ball[b].Z = float(Paths[b][2]);
    }
  }
};
