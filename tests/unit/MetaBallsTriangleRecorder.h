// A triangle sink for tests: keeps every triangle the polygonizer hands over, with its edge numbers.
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "metaballs/MetaBalls.h"

struct TRecordedVertex {
  int32_t Edge;
  metaballs::TVector Position;
  metaballs::TVector Normal;
};

struct TRecordedTriangle {
  TRecordedVertex Vertex[3];
  bool Wireframe;
};

struct TTriangleRecorder {
  std::vector<TRecordedTriangle> Triangles;

  // The sink holds a bare pointer to this recorder, which must stay alive and in place while the
  // sink is used.
  metaballs::TriangleSink Sink() { return {&Emit, this}; }

  static void Emit(void* Context, const metaballs::CellCrossings& Crossings, const int32_t* Edges, bool Wireframe) {
    TRecordedTriangle Triangle{};
    // Edges holds three edge numbers that index Crossings; the values are copied, so the record
    // does not depend on either after the call.
    for (int v = 0; v < 3; ++v)
      Triangle.Vertex[v] = {Edges[v], Crossings.Position[Edges[v]], Crossings.Normal[Edges[v]]};
    Triangle.Wireframe = Wireframe;
    static_cast<TTriangleRecorder*>(Context)->Triangles.push_back(Triangle);
  }
};

// Compares bit patterns, not values: 0.0 and -0.0 differ, while NaNs with the same bits match.
inline bool SameBits(const metaballs::TVector& A, const metaballs::TVector& B) {
  return std::bit_cast<uint32_t>(A.x) == std::bit_cast<uint32_t>(B.x) &&
         std::bit_cast<uint32_t>(A.y) == std::bit_cast<uint32_t>(B.y) &&
         std::bit_cast<uint32_t>(A.z) == std::bit_cast<uint32_t>(B.z);
}
