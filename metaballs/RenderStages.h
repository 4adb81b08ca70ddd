// The four stages of TMetaBalls::Render, callable one by one so that each can be measured on its own.
// Render runs them in this order; each expects the ones before it to have run on the same frame.
#pragma once
#include "metaballs/MetaBalls.h"

namespace metaballs {

// FieldValue := FieldAt(Position) at every point.
void SampleField(TMetaBalls& Set);
// Which points are outside, which cells are crossed and which points are corners of crossed cells.
void ClassifyCells(TMetaBalls& Set);
// SurfaceNormal of every interior point that is a corner of a crossed cell.
void ComputeNormals(TMetaBalls& Set);
// PolygonizeCell on every crossed cell, i outermost and k innermost, into Sink.
void PolygonizeCells(TMetaBalls& Set, TriangleSink Sink);

}  // namespace metaballs
