// Cost of one metaball frame (field, normals, polygonization) without OpenGL output: the show's five
// balls of radius 0.9 in a cube of edge 7.5, on their paths at chosen show times, at several resolutions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "metaballs/MetaBalls.h"

namespace {

// Counts the triangles and keeps a value of each, so the sink's work cannot be dropped.
struct TCountingSink {
  int64_t Triangles = 0;
  float Checksum = 0;

  TTriangleSink Sink() { return {&Emit, this}; }

  static void Emit(void* Context, const TCellCrossings& Crossings, const int32_t* Edges, bool) {
    auto* Self = static_cast<TCountingSink*>(Context);
    ++Self->Triangles;
    Self->Checksum += Crossings.Position[Edges[0]].x + Crossings.Normal[Edges[2]].z;
  }
};

// The show's set: Resolution n, Extent 7.5, five balls of radius 0.9, ball 4 resting at the origin.
struct TShowBalls {
  TMetaBall Ball[5];
  TMetaBalls Set;

  explicit TShowBalls(int32_t n) {
    Set.Resolution = n;
    Set.SetExtent(7.5f);
    for (TMetaBall& B : Ball) {
      B.Radius = 0.9f;
      Set.AddBall(&B);
    }
  }

  // Balls 0 to 3 on their paths at show time ElapsedMs, with no music pulse.
  void MoveTo(float ElapsedMs) {
    const float t = float(ElapsedMs / 5000.0);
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

// One frame at a fixed show time: Args are n and the show time in milliseconds.
void RenderAtShowTime(benchmark::State& State) {
  TShowBalls Show(int32_t(State.range(0)));
  Show.MoveTo(float(State.range(1)));
  TCountingSink Counter;
  for (auto _ : State) Show.Set.Render(Counter.Sink());
  benchmark::DoNotOptimize(Counter.Checksum);
  State.counters["triangles/frame"] = double(Counter.Triangles) / double(State.iterations());
}

// Frames of a running show, 16 ms of show time apart: Arg is n.
void RenderMoving(benchmark::State& State) {
  TShowBalls Show(int32_t(State.range(0)));
  TCountingSink Counter;
  float ElapsedMs = 0;
  for (auto _ : State) {
    Show.MoveTo(ElapsedMs);
    Show.Set.Render(Counter.Sink());
    ElapsedMs += 16;
  }
  benchmark::DoNotOptimize(Counter.Checksum);
  State.counters["triangles/frame"] = double(Counter.Triangles) / double(State.iterations());
}

}  // namespace

BENCHMARK(RenderAtShowTime)
    ->ArgsProduct({{25, 50, 100}, {0, 25000, 103100, 150000, 300000}})
    ->ArgNames({"n", "ms"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderMoving)->ArgName("n")->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
