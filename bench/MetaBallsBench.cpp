// Cost of one metaball frame (field, normals, polygonization) without OpenGL output: the show's five
// balls of radius 0.9 in a cube of edge 7.5, on their paths. The per-frame pass is measured against the
// straightforward pass it must match bit for bit, in the same run; after the Google Benchmark cases a
// summary gives microseconds of this thread's processor time per frame at n = 25 for both, their spread and
// the ratio, and the same for each stage of the per-frame pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "metaballs/FieldKernels.h"
#include "metaballs/MetaBalls.h"
#include "metaballs/RenderStages.h"
#include "tests/unit/MetaBallsReference.h"
#include "tests/unit/MetaBallsShowPaths.h"

using metaballs::FieldKernels;
using metaballs::GenericFieldKernels;
using metaballs::Avx2FieldKernels;
using metaballs::CellCrossings;
using metaballs::TriangleSink;
using metaballs::SampleField;
using metaballs::ClassifyCells;
using metaballs::ComputeNormals;
using metaballs::PolygonizeCells;

namespace {

// Counts the triangles and keeps a value of each, so the sink's work cannot be dropped.
struct TCountingSink {
  int64_t Triangles = 0;
  float Checksum = 0;

  TriangleSink Sink() { return {&Emit, this}; }

  static void Emit(void* Context, const CellCrossings& Crossings, const int32_t* Edges, bool) {
    auto* Self = static_cast<TCountingSink*>(Context);
    ++Self->Triangles;
    Self->Checksum += Crossings.Position[Edges[0]].x + Crossings.Normal[Edges[2]].z;
  }
};

enum TPass { Fast, FastBaseline, Reference };

void RenderFrame(TShowBalls& Show, TPass Pass, TCountingSink& Counter) {
  if (Pass == Reference)
    MetaBallsReference::Render(Show.Set, Counter.Sink());
  else
    Show.Set.Render(Counter.Sink());
}

TShowBalls* NewShow(int32_t n, TPass Pass) {
  auto* Show = new TShowBalls(n);
  if (Pass == FastBaseline) Show->Set.Scratch.Kernels = &GenericFieldKernels();
  return Show;
}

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
template <TPass Pass>
void RenderMoving(benchmark::State& State) {
  TShowBalls* Show = NewShow(int32_t(State.range(0)), Pass);
  TCountingSink Counter;
  float ElapsedMs = 0;
  for (auto _ : State) {
    Show->MoveTo(ElapsedMs);
    RenderFrame(*Show, Pass, Counter);
    ElapsedMs += 16;
  }
  benchmark::DoNotOptimize(Counter.Checksum);
  State.counters["triangles/frame"] = double(Counter.Triangles) / double(State.iterations());
  delete Show;
}

// Processor time of this thread in microseconds: on a busy machine the wall clock would also count the
// time other processes hold this core.
double ThreadMicroseconds() {
  timespec Now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return double(Now.tv_sec) * 1e6 + double(Now.tv_nsec) / 1e3;
}

// Microseconds per frame over Frames frames of a running show at n = 25, from show time StartMs.
double MicrosecondsPerFrame(TShowBalls& Show, TPass Pass, float StartMs, int Frames) {
  TCountingSink Counter;
  const double Start = ThreadMicroseconds();
  for (int f = 0; f < Frames; ++f) {
    Show.MoveTo(StartMs + 16.0f * f);
    RenderFrame(Show, Pass, Counter);
  }
  const double End = ThreadMicroseconds();
  benchmark::DoNotOptimize(Counter.Checksum);
  return (End - Start) / Frames;
}

struct TFigures {
  double Median, Min, Max;
};

TFigures Summarise(std::vector<double> Runs) {
  std::sort(Runs.begin(), Runs.end());
  return {Runs[Runs.size() / 2], Runs.front(), Runs.back()};
}

constexpr int Stages = 4;
const char* const StageNames[Stages] = {"field", "classification", "normals", "polygonization"};

// Microseconds per frame spent in each stage of the per-frame pass, over Frames frames at n = 25 from
// show time StartMs.
std::vector<double> StageMicroseconds(TShowBalls& Show, float StartMs, int Frames) {
  TCountingSink Counter;
  double Spent[Stages] = {};
  for (int f = 0; f < Frames; ++f) {
    Show.MoveTo(StartMs + 16.0f * f);
    double Marks[Stages + 1];
    Marks[0] = ThreadMicroseconds();
    SampleField(Show.Set);
    Marks[1] = ThreadMicroseconds();
    ClassifyCells(Show.Set);
    Marks[2] = ThreadMicroseconds();
    ComputeNormals(Show.Set);
    Marks[3] = ThreadMicroseconds();
    PolygonizeCells(Show.Set, Counter.Sink());
    Marks[4] = ThreadMicroseconds();
    for (int s = 0; s < Stages; ++s) Spent[s] += Marks[s + 1] - Marks[s];
  }
  benchmark::DoNotOptimize(Counter.Checksum);
  std::vector<double> PerFrame;
  for (const double Microseconds : Spent) PerFrame.push_back(Microseconds / Frames);
  return PerFrame;
}

// Rounds of 2000 frames each, the passes taking turns so that they share the machine's moods; then the
// stages of the per-frame pass, each kernel set, over the same rounds.
void PrintSummary() {
  constexpr int Rounds = 9, Frames = 2000;
  const TPass Passes[] = {Reference, Fast, FastBaseline};
  const char* const Names[] = {"reference (straightforward)", "per-frame pass, best kernels",
                               "per-frame pass, baseline kernels"};
  std::vector<double> Runs[3];
  std::vector<double> StageRuns[2][Stages];
  for (int r = 0; r < Rounds; ++r) {
    for (int p = 0; p < 3; ++p) {
      TShowBalls* Show = NewShow(25, Passes[p]);
      Runs[p].push_back(MicrosecondsPerFrame(*Show, Passes[p], 37000.0f * r, Frames));
      delete Show;
    }
    for (int p = 0; p < 2; ++p) {
      TShowBalls* Show = NewShow(25, Passes[p + 1]);
      const std::vector<double> PerStage = StageMicroseconds(*Show, 37000.0f * r, Frames);
      for (int s = 0; s < Stages; ++s) StageRuns[p][s].push_back(PerStage[size_t(s)]);
      delete Show;
    }
  }
  std::printf("\nMetaball frame at n = 25, five balls, %d rounds of %d frames (best kernels: %s)\n", Rounds, Frames,
              Avx2FieldKernels() ? "AVX2" : "baseline");
  TFigures Figures[3];
  for (int p = 0; p < 3; ++p) {
    Figures[p] = Summarise(Runs[p]);
    std::printf("  %-34s median %7.1f us/frame  (min %7.1f, max %7.1f)\n", Names[p], Figures[p].Median,
                Figures[p].Min, Figures[p].Max);
  }
  std::printf("  ratio reference / best kernels      %.2f\n", Figures[0].Median / Figures[1].Median);
  std::printf("  ratio reference / baseline kernels  %.2f\n", Figures[0].Median / Figures[2].Median);
  for (int p = 0; p < 2; ++p) {
    std::printf("Stages, %s:\n", Names[p + 1]);
    for (int s = 0; s < Stages; ++s) {
      const TFigures Stage = Summarise(StageRuns[p][s]);
      std::printf("  %-34s median %7.1f us/frame  (min %7.1f, max %7.1f)\n", StageNames[s], Stage.Median, Stage.Min,
                  Stage.Max);
    }
  }
}

}  // namespace

BENCHMARK(RenderAtShowTime)
    ->ArgsProduct({{25, 50, 100}, {0, 25000, 103100, 150000, 300000}})
    ->ArgNames({"n", "ms"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderMoving<Fast>)->Name("RenderMoving")->ArgName("n")->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderMoving<FastBaseline>)->Name("RenderMovingBaselineKernels")->ArgName("n")->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderMoving<Reference>)->Name("ReferenceMoving")->ArgName("n")->Arg(25)->Arg(50)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
