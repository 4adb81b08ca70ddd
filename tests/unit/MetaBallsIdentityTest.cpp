// The per-frame pass gives, bit for bit and in the same order, what the straightforward pass gives:
// every point's value, the normal of every point the polygonizer reads (the corners of crossed cells),
// every triangle's edges, vertices and normals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "MetaBallsCrossedCorners.h"
#include "MetaBallsReference.h"
#include "MetaBallsShowPaths.h"
#include "MetaBallsTriangleRecorder.h"
#include "metaballs/FieldKernels.h"
#include "metaballs/MetaBalls.h"

using metaballs::FieldKernels;
using metaballs::GenericFieldKernels;
using metaballs::Avx2FieldKernels;
using metaballs::TVector;
using metaballs::TMetaBall;
using metaballs::TMetaBalls;
using metaballs::LatticeIndex;

namespace {

uint32_t Bits(float Value) { return std::bit_cast<uint32_t>(Value); }

// Every instruction set this processor offers, each test run once with each.
class MetaBallsIdentity : public ::testing::TestWithParam<const FieldKernels*> {
 protected:
  void Use(TMetaBalls& Set) const { Set.Scratch.Kernels = GetParam(); }
};

std::vector<const FieldKernels*> OfferedKernels() {
  std::vector<const FieldKernels*> Offered = {&GenericFieldKernels()};
  if (const FieldKernels* Avx2 = Avx2FieldKernels()) Offered.push_back(Avx2);
  return Offered;
}

// Renders Fast with Render and Slow with the reference (both sets alike before the call) and checks
// that the points and the triangles agree bitwise.
void ExpectSameFrame(TMetaBalls& Fast, TMetaBalls& Slow, const std::string& Where) {
  TTriangleRecorder FastOut, SlowOut;
  Fast.Render(FastOut.Sink());
  MetaBallsReference::Render(Slow, SlowOut.Sink());

  ASSERT_EQ(Fast.Points.size(), Slow.Points.size()) << Where;
  const std::vector<bool> Read = CornersOfCrossedCells(Slow);
  for (size_t p = 0; p < Slow.Points.size(); ++p) {
    ASSERT_EQ(Bits(Fast.Points[p].FieldValue), Bits(Slow.Points[p].FieldValue)) << Where << " point " << p;
    if (Read[p]) {
      ASSERT_TRUE(SameBits(Fast.Points[p].SurfaceNormal, Slow.Points[p].SurfaceNormal)) << Where << " point " << p;
    }
  }
  ASSERT_EQ(FastOut.Triangles.size(), SlowOut.Triangles.size()) << Where;
  for (size_t t = 0; t < SlowOut.Triangles.size(); ++t) {
    const TRecordedTriangle& A = FastOut.Triangles[t];
    const TRecordedTriangle& B = SlowOut.Triangles[t];
    ASSERT_EQ(A.Wireframe, B.Wireframe) << Where << " triangle " << t;
    for (int v = 0; v < 3; ++v) {
      ASSERT_EQ(A.Vertex[v].Edge, B.Vertex[v].Edge) << Where << " triangle " << t << " vertex " << v;
      ASSERT_TRUE(SameBits(A.Vertex[v].Position, B.Vertex[v].Position)) << Where << " triangle " << t;
      ASSERT_TRUE(SameBits(A.Vertex[v].Normal, B.Vertex[v].Normal)) << Where << " triangle " << t;
    }
  }
}

TEST_P(MetaBallsIdentity, TheShowOverItsTimeLineAndPulses) {
  TShowBalls Fast, Slow;
  Use(Fast.Set);
  const float Pulses[] = {0.0f, 0.05f, 0.37f, 1.0f, 2.6f};
  int Frames = 0;
  for (float ElapsedMs = 0; ElapsedMs < 420000; ElapsedMs += 2179.5f) {
    const float Pulse = Pulses[Frames++ % 5];
    Fast.MoveTo(ElapsedMs, Pulse);
    Slow.MoveTo(ElapsedMs, Pulse);
    ExpectSameFrame(Fast.Set, Slow.Set, "ms " + std::to_string(ElapsedMs) + " pulse " + std::to_string(Pulse));
    if (HasFatalFailure()) return;
  }
  // A frame 16 ms after another moves the balls a little: consecutive frames.
  for (float ElapsedMs = 103100; ElapsedMs < 103100 + 40 * 16; ElapsedMs += 16) {
    Fast.MoveTo(ElapsedMs);
    Slow.MoveTo(ElapsedMs);
    ExpectSameFrame(Fast.Set, Slow.Set, "ms " + std::to_string(ElapsedMs));
    if (HasFatalFailure()) return;
  }
}

TEST_P(MetaBallsIdentity, OtherResolutionsAndOutlines) {
  // Rows shorter and longer than a machine word, odd and even lattice sizes.
  for (int32_t n : {1, 2, 3, 6, 24, 62, 63, 64, 65, 71}) {
    TShowBalls Fast(n), Slow(n);
    Use(Fast.Set);
    Fast.Set.Wireframe = Slow.Set.Wireframe = n % 2 == 0;
    for (float ElapsedMs : {0.0f, 31000.0f, 250000.0f}) {
      Fast.MoveTo(ElapsedMs, 0.2f);
      Slow.MoveTo(ElapsedMs, 0.2f);
      ExpectSameFrame(Fast.Set, Slow.Set, "n " + std::to_string(n) + " ms " + std::to_string(ElapsedMs));
      if (HasFatalFailure()) return;
    }
  }
}

TEST_P(MetaBallsIdentity, BallsOnSamplePointsAndOddSets) {
  const auto OnPoint = [](TMetaBall& Ball, const TMetaBalls& Set, int32_t i, int32_t j, int32_t k) {
    const TVector& P = Set.Points[size_t(LatticeIndex(i, j, k, Set.Resolution + 1))].Position;
    Ball.X = P.x;
    Ball.Y = P.y;
    Ball.Z = P.z;
  };
  struct Case {
    const char* Name;
    int Balls;
    float Radius[3];
    int32_t At[3][3];  // lattice point of each ball's centre; -1 leaves it off the lattice
  };
  const Case Cases[] = {
      {"no balls", 0, {}, {}},
      {"one ball on a point", 1, {1.2f}, {{7, 9, 11}}},
      {"two balls on neighbouring points' neighbours", 2, {0.9f, 0.9f}, {{10, 10, 10}, {12, 10, 10}}},
      {"a ball of radius 0 on a point", 2, {0.0f, 1.4f}, {{5, 5, 5}, {-1, 0, 0}}},
      {"big and tiny balls", 3, {3.1f, 1e-3f, 0.5f}, {{-1, 0, 0}, {3, 4, 5}, {20, 2, 24}}},
      {"a ball on a corner point", 1, {2.0f}, {{0, 0, 0}}},
  };
  for (const Case& C : Cases) {
    TMetaBall FastBalls[3], SlowBalls[3];
    TMetaBalls Fast, Slow;
    Use(Fast);
    Fast.SetExtent(7.5f);
    Slow.SetExtent(7.5f);
    for (int b = 0; b < C.Balls; ++b) {
      FastBalls[b].Radius = C.Radius[b];
      if (C.At[b][0] >= 0) {
        OnPoint(FastBalls[b], Fast, C.At[b][0], C.At[b][1], C.At[b][2]);
      } else {
        FastBalls[b].X = 0.37f * b - 1.1f;
        FastBalls[b].Y = 0.21f;
        FastBalls[b].Z = -0.6f * b;
      }
      SlowBalls[b] = FastBalls[b];
      Fast.AddBall(&FastBalls[b]);
      Slow.AddBall(&SlowBalls[b]);
    }
    ExpectSameFrame(Fast, Slow, C.Name);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, MetaBallsIdentity, ::testing::ValuesIn(OfferedKernels()),
                         [](const ::testing::TestParamInfo<const FieldKernels*>& Info) {
                           return std::string(Info.param == &GenericFieldKernels() ? "Baseline" : "Avx2");
                         });

}  // namespace
