// The straightforward per-frame pass of TMetaBalls, kept as the yardstick of the fast one: every point's
// field worked out ball by ball, every interior normal on its own, every cell classified and
// polygonized through its corner references. It has its own copies of the field, normal and
// interpolation arithmetic, so a change in the library cannot change it too.
#pragma once
#include "metaballs/MetaBalls.h"

namespace MetaBallsReference {

// Does what TMetaBalls::Render does, the slow way: writes FieldValue and the interior SurfaceNormal of
// Set's Points and hands the triangles to Sink. Set's lattice is as BuildGrid left it.
void Render(metaballs::TMetaBalls& Set, metaballs::TriangleSink Sink);

}  // namespace MetaBallsReference
