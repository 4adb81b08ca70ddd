// The polygonizer's OpenGL output in a real context: the primitives, vertices and normals that reach
// OpenGL, read back through feedback mode, and the state it leaves alone.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "tests/unit/MetaBallsTriangleRecorder.h"
#include "GlTestContext.h"
#include "metaballs/MetaBalls.h"

using metaballs::TVector;
using metaballs::TMetaBall;
using metaballs::TMetaBalls;

namespace {

constexpr int Size = 64;

struct TFeedbackVertex {
  float X, Y, Z;     // window coordinates
  float R, G, B, A;  // lit colour
};

struct TFeedbackPrimitive {
  GLenum Token;
  std::vector<TFeedbackVertex> Vertices;
};

// Renders Set through the default (OpenGL) sink in feedback mode and returns what OpenGL received.
std::vector<TFeedbackPrimitive> RenderInFeedback(TMetaBalls& Set) {
  std::vector<GLfloat> Buffer(1 << 20);
  glFeedbackBuffer(GLsizei(Buffer.size()), GL_3D_COLOR, Buffer.data());
  glRenderMode(GL_FEEDBACK);
  Set.Render();
  const GLint Count = glRenderMode(GL_RENDER);
  EXPECT_GE(Count, 0) << "feedback buffer overflow";
  std::vector<TFeedbackPrimitive> Primitives;
  const auto Vertex = [&](GLint& At) {
    TFeedbackVertex V{};
    float* Fields[7] = {&V.X, &V.Y, &V.Z, &V.R, &V.G, &V.B, &V.A};
    for (float* Field : Fields) *Field = Buffer[At++];
    return V;
  };
  for (GLint At = 0; At < Count;) {
    TFeedbackPrimitive Primitive{GLenum(Buffer[At++]), {}};
    int Vertices = 0;
    if (Primitive.Token == GL_POLYGON_TOKEN)
      Vertices = int(Buffer[At++]);
    else if (Primitive.Token == GL_LINE_TOKEN || Primitive.Token == GL_LINE_RESET_TOKEN)
      Vertices = 2;
    else if (Primitive.Token == GL_POINT_TOKEN)
      Vertices = 1;
    else
      ADD_FAILURE() << "unexpected feedback token " << Primitive.Token;
    for (int v = 0; v < Vertices; ++v) Primitive.Vertices.push_back(Vertex(At));
    Primitives.push_back(Primitive);
  }
  return Primitives;
}

// Three directional lights along +x, +y and +z (Sign +1) or their opposites (Sign −1), red, green and
// blue, over OpenGL's default material: each channel is 0.04 + 0.8 · max(0, Sign · n) for the normal's
// matching component n, so the lit colours reveal the normal sent with each vertex.
void LightAlongAxes(float Sign) {
  glEnable(GL_LIGHTING);
  for (int Axis = 0; Axis < 3; ++Axis) {
    const GLenum Light = GL_LIGHT0 + Axis;
    GLfloat Position[4] = {0, 0, 0, 0};
    Position[Axis] = Sign;
    GLfloat Colour[4] = {0, 0, 0, 1};
    Colour[Axis] = 1;
    const GLfloat Black[4] = {0, 0, 0, 1};
    glLightfv(Light, GL_POSITION, Position);
    glLightfv(Light, GL_DIFFUSE, Colour);
    glLightfv(Light, GL_SPECULAR, Black);
    glEnable(Light);
  }
}

void ExpectVertex(const TFeedbackVertex& Got, const TRecordedVertex& Sent, float Sign) {
  EXPECT_NEAR(Got.X, (Sent.Position.x + 1) * Size / 2, 1e-3);
  EXPECT_NEAR(Got.Y, (Sent.Position.y + 1) * Size / 2, 1e-3);
  EXPECT_NEAR(Got.Z, (Sent.Position.z + 1) / 2, 1e-4);
  const auto Lit = [&](float n) { return 0.04f + 0.8f * std::max(0.0f, Sign * n); };
  EXPECT_NEAR(Got.R, Lit(Sent.Normal.x), 2e-3);
  EXPECT_NEAR(Got.G, Lit(Sent.Normal.y), 2e-3);
  EXPECT_NEAR(Got.B, Lit(Sent.Normal.z), 2e-3);
}

// A single ball inside the clip volume, on a lattice of 6 cells spanning −0.8 to 0.8.
class MetaBallsGl : public ::testing::Test {
 protected:
  MetaBallsGl() : Gl(Size, Size) {
    Set.Resolution = 6;
    Set.SetExtent(1.6f);
    Ball.X = 0.07f;
    Ball.Y = -0.04f;
    Ball.Z = 0.03f;
    Ball.Radius = 0.45f;
    Set.AddBall(&Ball);
  }

  std::vector<TRecordedTriangle> Expected() {
    TTriangleRecorder Recorder;
    Set.Render(Recorder.Sink());
    return Recorder.Triangles;
  }

  GlTestContext Gl;
  TMetaBall Ball;
  TMetaBalls Set;
};

TEST_F(MetaBallsGl, EachTriangleReachesOpenGLWithItsVerticesAndNormalsInOrder) {
  const auto Sent = Expected();
  ASSERT_GT(Sent.size(), 20u);
  for (float Sign : {1.0f, -1.0f}) {
    LightAlongAxes(Sign);
    const auto Primitives = RenderInFeedback(Set);
    ASSERT_EQ(Primitives.size(), Sent.size());
    for (size_t t = 0; t < Sent.size(); ++t) {
      ASSERT_EQ(Primitives[t].Token, GLenum(GL_POLYGON_TOKEN));
      ASSERT_EQ(Primitives[t].Vertices.size(), 3u);
      for (int v = 0; v < 3; ++v) ExpectVertex(Primitives[t].Vertices[v], Sent[t].Vertex[v], Sign);
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MetaBallsGl, WireframeSendsTheSameVerticesAsClosedLineLoops) {
  const auto Sent = Expected();
  Set.Wireframe = true;
  LightAlongAxes(1.0f);
  const auto Primitives = RenderInFeedback(Set);
  ASSERT_EQ(Primitives.size(), 3 * Sent.size());
  for (size_t t = 0; t < Sent.size(); ++t) {
    // A loop of three vertices: v0–v1, v1–v2, v2–v0. (Mesa does not mark the start of a loop with the
    // reset token.)
    static constexpr int From[3] = {0, 1, 2}, To[3] = {1, 2, 0};
    for (int s = 0; s < 3; ++s) {
      const TFeedbackPrimitive& Segment = Primitives[3 * t + s];
      ASSERT_TRUE(Segment.Token == GL_LINE_TOKEN || Segment.Token == GL_LINE_RESET_TOKEN) << t;
      ExpectVertex(Segment.Vertices[0], Sent[t].Vertex[From[s]], 1.0f);
      ExpectVertex(Segment.Vertices[1], Sent[t].Vertex[To[s]], 1.0f);
    }
  }
}

TEST_F(MetaBallsGl, ASetWithoutBallsDrawsNothing) {
  TMetaBalls Empty;
  EXPECT_TRUE(RenderInFeedback(Empty).empty());
}

TEST_F(MetaBallsGl, DrawsTheSurfaceAndLeavesOtherStateAlone) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1.0f, 0.5f, 0.25f, 1.0f);
  glTexCoord2f(0.125f, 0.75f);
  glMatrixMode(GL_PROJECTION);
  const auto Floats = [](GLenum Name, int Count) {
    std::array<GLfloat, 16> Values{};
    glGetFloatv(Name, Values.data());
    return std::vector<GLfloat>(Values.begin(), Values.begin() + Count);
  };
  const auto Colour = Floats(GL_CURRENT_COLOR, 4);
  const auto TexCoord = Floats(GL_CURRENT_TEXTURE_COORDS, 4);
  const auto Modelview = Floats(GL_MODELVIEW_MATRIX, 16);

  const auto Sent = Expected();
  Set.Render();

  // The ball covers the middle of the picture in the current colour; the corners stay clear.
  const auto Pixels = Gl.ReadPixels();
  const auto At = [&](int x, int y) { return &Pixels[4 * (y * Size + x)]; };
  EXPECT_EQ(At(Size / 2, Size / 2)[0], 255);
  EXPECT_NEAR(At(Size / 2, Size / 2)[1], 128, 1);
  EXPECT_EQ(At(1, 1)[0], 0);
  EXPECT_EQ(At(Size - 2, Size - 2)[0], 0);

  EXPECT_EQ(Floats(GL_CURRENT_COLOR, 4), Colour);
  EXPECT_EQ(Floats(GL_CURRENT_TEXTURE_COORDS, 4), TexCoord);
  EXPECT_EQ(Floats(GL_MODELVIEW_MATRIX, 16), Modelview);
  GLint MatrixMode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &MatrixMode);
  EXPECT_EQ(MatrixMode, GL_PROJECTION);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  // The last normal sent is the last vertex's.
  const TVector& Last = Sent.back().Vertex[2].Normal;
  EXPECT_EQ(Floats(GL_CURRENT_NORMAL, 3), (std::vector<GLfloat>{Last.x, Last.y, Last.z}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
