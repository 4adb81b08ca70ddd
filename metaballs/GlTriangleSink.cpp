// The triangle sink that draws with OpenGL immediate-mode calls.
#include <GL/gl.h>

#include "metaballs/MetaBalls.h"

namespace metaballs {

namespace {
// Draws each triangle as its own glBegin/glEnd pair, looking up each vertex by its edge number;
// the normal goes first because glVertex3fv issues the vertex with whatever normal is then
// current.
void EmitGlTriangle(void*, const CellCrossings& Crossings, const int32_t* Edges, bool Wireframe) {
  glBegin(Wireframe ? GL_LINE_LOOP : GL_TRIANGLES);
  for (int32_t v = 0; v < 3; ++v) {
    const TVector& N = Crossings.Normal[Edges[v]];
    const TVector& P = Crossings.Position[Edges[v]];
    const GLfloat Normal[3] = {N.x, N.y, N.z};
    const GLfloat Vertex[3] = {P.x, P.y, P.z};
    glNormal3fv(Normal);
    glVertex3fv(Vertex);
  }
  glEnd();
}
}  // namespace

TriangleSink GlTriangleSink() { return {EmitGlTriangle, nullptr}; }

}  // namespace metaballs
