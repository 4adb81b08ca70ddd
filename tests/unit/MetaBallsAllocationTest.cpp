// A frame allocates nothing: this binary counts every allocation through the global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "MetaBallsTriangleRecorder.h"
#include "metaballs/MetaBalls.h"

using metaballs::TMetaBall;
using metaballs::CellCrossings;
using metaballs::TMetaBalls;

namespace {
std::atomic<long> Allocations{0};

void* Allocate(std::size_t Size) {
  ++Allocations;
  if (void* Memory = std::malloc(Size ? Size : 1)) return Memory;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* Memory) noexcept { std::free(Memory); }
void operator delete[](void* Memory) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::size_t) noexcept { std::free(Memory); }

namespace {

// Counts triangles without storing them, so the count of allocations is the pass's own.
void CountTriangle(void* Context, const CellCrossings&, const int32_t*, bool) { ++*static_cast<int*>(Context); }

TEST(MetaBallsRender, AllocatesNothing) {
  TMetaBall Balls[5];
  TMetaBalls Set;
  Set.SetExtent(7.5f);
  for (TMetaBall& Ball : Balls) {
    Ball.Radius = 0.9f;
    Set.AddBall(&Ball);
  }
  Balls[0].X = 1.5f;
  Balls[1].Y = -2.0f;
  int Triangles = 0;
  const long Before = Allocations;
  for (int Frame = 0; Frame < 3; ++Frame) {
    Balls[2].Z = 0.4f * Frame;
    Set.Render({CountTriangle, &Triangles});
  }
  EXPECT_EQ(Allocations - Before, 0);
  EXPECT_GT(Triangles, 0);
}

}  // namespace
