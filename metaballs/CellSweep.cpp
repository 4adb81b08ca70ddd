// Finding the crossed cells, gathering the normals they read, and polygonizing them in drawing order.
#include "metaballs/CellSweep.h"
#include "metaballs/MarchingCubesTables.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace metaballs {

namespace {

// The row's bits moved down by one: bit k becomes the bit of k + 1.
uint64_t NextBits(const uint64_t* Row, int32_t w, int32_t Words) {
  return (Row[w] >> 1) | (w + 1 < Words ? Row[w + 1] << 63 : 0);
}

// Bits of word w that stand for indices First to Last (inclusive).
uint64_t RangeMask(int32_t w, int32_t First, int32_t Last) {
  const int32_t Low = std::max(First - 64 * w, 0);
  const int32_t High = std::min(Last - 64 * w, 63);
  if (Low > High) return 0;
  const uint64_t Upto = High == 63 ? ~uint64_t(0) : (uint64_t(1) << (High + 1)) - 1;
  return Upto & ~((uint64_t(1) << Low) - 1);
}

uint32_t Bit(const uint64_t* Row, int32_t k) { return uint32_t(Row[k >> 6] >> (k & 63)) & 1; }

// The four point rows holding corners 0 to 3 of the cells of row (i, j); corners 4 to 7 are one bit on.
struct CornerRows {
  const uint64_t* Row[4];
  CornerRows(const uint64_t* Bits, int32_t i, int32_t j, int32_t S, int32_t Words)
      : Row{Bits + (ptrdiff_t(i) * S + j) * Words, Bits + (ptrdiff_t(i + 1) * S + j) * Words,
            Bits + (ptrdiff_t(i + 1) * S + j + 1) * Words, Bits + (ptrdiff_t(i) * S + j + 1) * Words} {}
};

}  // namespace

void FindOutsidePoints(const float* Values, int32_t n, uint64_t* Outside) {
  const int32_t S = n + 1;
  const int32_t Words = BitRowWords(n);
  for (ptrdiff_t Row = 0; Row < ptrdiff_t(S) * S; ++Row) {
    const float* const V = Values + Row * S;
    for (int32_t w = 0; w < Words; ++w) {
      const int32_t End = std::min(S, 64 * w + 64);
      uint64_t Word = 0;
      int32_t k = 64 * w;
#if defined(__SSE2__)
      for (; k + 4 <= End; k += 4)
        Word |= uint64_t(uint32_t(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(V + k), _mm_set1_ps(1.0f))))) << (k - 64 * w);
#endif
      for (; k < End; ++k) Word |= uint64_t(V[k] < 1.0f) << (k - 64 * w);
      Outside[Row * Words + w] = Word;
    }
  }
}

void FindCrossedCells(int32_t n, const uint64_t* Outside, uint64_t* Crossed, uint64_t* Needed) {
  const int32_t S = n + 1;
  const int32_t Words = BitRowWords(n);
  std::fill(Needed, Needed + ptrdiff_t(S) * S * Words, 0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const CornerRows Corners(Outside, i, j, S, Words);
      uint64_t* const Cells = Crossed + (ptrdiff_t(i) * n + j) * Words;
      for (int32_t w = 0; w < Words; ++w) {
        uint64_t All = ~uint64_t(0), Any = 0;
        for (const uint64_t* Row : Corners.Row) {
          const uint64_t Next = NextBits(Row, w, Words);
          All &= Row[w] & Next;
          Any |= Row[w] | Next;
        }
        Cells[w] = ~All & Any & RangeMask(w, 0, n - 1);
      }
      // A crossed cell k reads the points k and k + 1 of each of its four rows.
      uint64_t* const Marked[4] = {Needed + (ptrdiff_t(i) * S + j) * Words, Needed + (ptrdiff_t(i + 1) * S + j) * Words,
                                   Needed + (ptrdiff_t(i + 1) * S + j + 1) * Words,
                                   Needed + (ptrdiff_t(i) * S + j + 1) * Words};
      for (int32_t w = 0; w < Words; ++w) {
        const uint64_t Points = Cells[w] | Cells[w] << 1;
        const uint64_t Carry = Cells[w] >> 63;
        for (uint64_t* Row : Marked) {
          Row[w] |= Points;
          if (Carry) Row[w + 1] |= Carry;
        }
      }
    }
}

int32_t GatherNormals(const float* Values, int32_t n, const uint64_t* Needed, int32_t* Index, float* X, float* Y,
                      float* Z) {
  const int32_t S = n + 1;
  const int32_t Words = BitRowWords(n);
  const ptrdiff_t Di = ptrdiff_t(S) * S;
  const ptrdiff_t Dj = S;
  int32_t Count = 0;
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = 1; j < n; ++j) {
      const ptrdiff_t Row = ptrdiff_t(i) * S + j;
      for (int32_t w = 0; w < Words; ++w)
        for (uint64_t Bits = Needed[Row * Words + w] & RangeMask(w, 1, n - 1); Bits != 0; Bits &= Bits - 1) {
          const ptrdiff_t p = Row * S + 64 * w + __builtin_ctzll(Bits);
          Index[Count] = int32_t(p);
          X[Count] = Values[p - Di] - Values[p + Di];
          Y[Count] = Values[p - Dj] - Values[p + Dj];
          Z[Count] = Values[p - 1] - Values[p + 1];
          ++Count;
        }
    }
  return Count;
}

namespace {

// The crossings kept while one slab of cells (those at one i) is polygonized, six floats each (position,
// then normal), S² per kind at j·S + k: along x between the slab's two planes, from i to i + 1 and back,
// and for each of two planes (by the parity of its i) along y, up and down, and along z, upwards.
constexpr int32_t XUp = 0, XDown = 1, PlaneKinds = 2;
constexpr int32_t YUp = 0, YDown = 1, ZUp = 2, PerPlane = 3;
constexpr int32_t CrossingFloats = 6;

// Kind is YUp, YDown or ZUp.
ptrdiff_t PlaneKind(int32_t Plane, int32_t Kind) { return PlaneKinds + PerPlane * (Plane & 1) + Kind; }

void KeepCrossing(const TSamplePoint& A, const TSamplePoint& B, float* To) {
  TVector Position, Normal;
  InterpolateVertex(A, B, Position, Normal);
  __builtin_memcpy(To, &Position, sizeof Position);
  __builtin_memcpy(To + 3, &Normal, sizeof Normal);
}

struct CrossingSweep {
  const TSamplePoint* Points;
  const uint64_t* Outside;
  float* Crossings;
  int32_t n, S, Words;
  ptrdiff_t Plane;  // S²

  const uint64_t* OutsideRow(int32_t i, int32_t j) const { return Outside + (ptrdiff_t(i) * S + j) * Words; }
  const TSamplePoint& Point(int32_t i, int32_t j, int32_t k) const { return Points[(ptrdiff_t(i) * S + j) * S + k]; }
  float* Slot(ptrdiff_t Kind, int32_t j, int32_t k) const {
    return Crossings + (Kind * Plane + ptrdiff_t(j) * S + k) * CrossingFloats;
  }

  // The crossed edges along y and z in the plane at i, each in the directions cells of the lattice use.
  void PlaneCrossings(int32_t i) const {
    for (int32_t j = 0; j <= n; ++j) {
      const uint64_t* const Row = OutsideRow(i, j);
      for (int32_t w = 0; w < Words; ++w) {
        for (uint64_t Bits = (Row[w] ^ NextBits(Row, w, Words)) & RangeMask(w, 0, n - 1); Bits; Bits &= Bits - 1) {
          const int32_t k = 64 * w + __builtin_ctzll(Bits);
          KeepCrossing(Point(i, j, k), Point(i, j, k + 1), Slot(PlaneKind(i, ZUp), j, k));
        }
        if (j == n) continue;
        for (uint64_t Bits = Row[w] ^ OutsideRow(i, j + 1)[w]; Bits; Bits &= Bits - 1) {
          const int32_t k = 64 * w + __builtin_ctzll(Bits);
          if (i > 0) KeepCrossing(Point(i, j, k), Point(i, j + 1, k), Slot(PlaneKind(i, YUp), j, k));
          if (i < n) KeepCrossing(Point(i, j + 1, k), Point(i, j, k), Slot(PlaneKind(i, YDown), j, k));
        }
      }
    }
  }

  // The crossed edges along x between the planes at i and i + 1, both ways.
  void SlabCrossings(int32_t i) const {
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t w = 0; w < Words; ++w)
        for (uint64_t Bits = OutsideRow(i, j)[w] ^ OutsideRow(i + 1, j)[w]; Bits; Bits &= Bits - 1) {
          const int32_t k = 64 * w + __builtin_ctzll(Bits);
          if (j < n) KeepCrossing(Point(i, j, k), Point(i + 1, j, k), Slot(XUp, j, k));
          if (j > 0) KeepCrossing(Point(i + 1, j, k), Point(i, j, k), Slot(XDown, j, k));
        }
  }
};

// Where edge e of cell (i, j, k) finds its crossing: the kind (for a plane kind, whether the plane is at
// i or i + 1) and the offsets along j and k (MarchingCubesTables.h numbers the edges).
struct EdgeSource {
  int32_t Kind;  // XUp, XDown, or PlaneKinds + YUp, YDown or ZUp
  int32_t UpperPlane, dj, dk;
};
constexpr EdgeSource EdgeSources[12] = {
    {XUp, 0, 0, 0},           {PlaneKinds + YUp, 1, 0, 0}, {XDown, 0, 1, 0},          {PlaneKinds + YDown, 0, 0, 0},
    {XUp, 0, 0, 1},           {PlaneKinds + YUp, 1, 0, 1}, {XDown, 0, 1, 1},          {PlaneKinds + YDown, 0, 0, 1},
    {PlaneKinds + ZUp, 0, 0, 0}, {PlaneKinds + ZUp, 1, 0, 0}, {PlaneKinds + ZUp, 1, 1, 0}, {PlaneKinds + ZUp, 0, 1, 0},
};

}  // namespace

void PolygonizeCrossedCells(const TSamplePoint* Points, int32_t n, const uint64_t* Outside, const uint64_t* Crossed,
                            float* Crossings, bool Wireframe, TriangleSink Sink) {
  assert(Sink.Emit);
  const int32_t S = n + 1;
  const int32_t Words = BitRowWords(n);
  const CrossingSweep Sweep{Points, Outside, Crossings, n, S, Words, ptrdiff_t(S) * S};
  Sweep.PlaneCrossings(0);
  for (int32_t i = 0; i < n; ++i) {
    Sweep.PlaneCrossings(i + 1);
    Sweep.SlabCrossings(i);
    // Edge e of cell (i, j, k) has its crossing at Slot(0, j, k) + Offset[e].
    ptrdiff_t Offset[12];
    for (int32_t e = 0; e < 12; ++e) {
      const EdgeSource& From = EdgeSources[e];
      const ptrdiff_t Kind =
          From.Kind < PlaneKinds ? From.Kind : PlaneKind(i + From.UpperPlane, From.Kind - PlaneKinds);
      Offset[e] = Sweep.Slot(Kind, From.dj, From.dk) - Crossings;
    }
    for (int32_t j = 0; j < n; ++j) {
      const ptrdiff_t Row = ptrdiff_t(i) * n + j;
      const CornerRows Corners(Outside, i, j, S, Words);
      for (int32_t w = 0; w < Words; ++w)
        for (uint64_t Bits = Crossed[Row * Words + w]; Bits != 0; Bits &= Bits - 1) {
          const int32_t k = 64 * w + __builtin_ctzll(Bits);
          int32_t CaseNumber = 0;
          for (int32_t m = 0; m < 4; ++m)
            CaseNumber |= int32_t(Bit(Corners.Row[m], k) << m | Bit(Corners.Row[m], k + 1) << (m + 4));
          const float* const Cell = Sweep.Slot(0, j, k);
          CellCrossings Cross;
          for (uint32_t Mask = uint32_t(EdgeTable[CaseNumber]); Mask != 0; Mask &= Mask - 1) {
            const int32_t e = __builtin_ctz(Mask);
            __builtin_memcpy(&Cross.Position[e], Cell + Offset[e], sizeof(TVector));
            __builtin_memcpy(&Cross.Normal[e], Cell + Offset[e] + 3, sizeof(TVector));
          }
          const int32_t* Triangles = TriangleTable[CaseNumber];
          for (int32_t t = 0; Triangles[t] != -1; t += 3) Sink.Emit(Sink.Context, Cross, Triangles + t, Wireframe);
        }
    }
  }
}

}  // namespace metaballs
