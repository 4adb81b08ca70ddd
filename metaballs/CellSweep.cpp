// Finding the crossed cells, gathering the normals they read, and polygonizing them in drawing order.
#include "metaballs/CellSweep.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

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
struct TCornerRows {
  const uint64_t* Row[4];
  TCornerRows(const uint64_t* Bits, int32_t i, int32_t j, int32_t S, int32_t Words)
      : Row{Bits + (ptrdiff_t(i) * S + j) * Words, Bits + (ptrdiff_t(i + 1) * S + j) * Words,
            Bits + (ptrdiff_t(i + 1) * S + j + 1) * Words, Bits + (ptrdiff_t(i) * S + j + 1) * Words} {}
};

}  // namespace

void FindCrossedCells(int32_t n, const uint64_t* Outside, uint64_t* Crossed, uint64_t* Needed) {
  const int32_t S = n + 1;
  const int32_t Words = BitRowWords(n);
  std::fill(Needed, Needed + ptrdiff_t(S) * S * Words, 0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const TCornerRows Corners(Outside, i, j, S, Words);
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

void PolygonizeCrossedCells(const TSampleCell* Cells, int32_t n, const uint64_t* Outside, const uint64_t* Crossed,
                            bool Wireframe, TTriangleSink Sink) {
  assert(Sink.Emit);
  const int32_t S = n + 1;
  const int32_t Words = BitRowWords(n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const ptrdiff_t Row = ptrdiff_t(i) * n + j;
      const TCornerRows Corners(Outside, i, j, S, Words);
      for (int32_t w = 0; w < Words; ++w)
        for (uint64_t Bits = Crossed[Row * Words + w]; Bits != 0; Bits &= Bits - 1) {
          const int32_t k = 64 * w + __builtin_ctzll(Bits);
          int32_t CaseNumber = 0;
          for (int32_t m = 0; m < 4; ++m)
            CaseNumber |= int32_t(Bit(Corners.Row[m], k) << m | Bit(Corners.Row[m], k + 1) << (m + 4));
          PolygonizeCase(Cells[Row * n + k], CaseNumber, Wireframe, Sink);
        }
    }
}
