#include <GL/gl.h>

#include <cmath>

#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

namespace app {
namespace {

struct Corner {
  GLfloat s, t, x, y, z;
};

struct DieFace {
  GLfloat offset[3];  // multiplied by DieSpread: along the face's outward normal
  int texture;        // index into DieTextures
  GLfloat normal[3];
  Corner corners[4];
};

constexpr DieFace kDieFaces[6] = {
    {{0, 0, -1}, 1, {0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},  // back
    {{0, 0, 1}, 6, {0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},        // front
    {{0, 1, 0}, 4, {0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},        // top
    {{0, -1, 0}, 2, {0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},  // bottom
    {{1, 0, 0}, 3, {1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}},        // right
    {{-1, 0, 0}, 5, {-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}},  // left
};

// The flash card's and the flare's square: normal (0, 0, 1), corners at z = 1.
void FrontQuad() {
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 0); glVertex3f(-1, -1, 1);
  glTexCoord2f(1, 0); glVertex3f(1, -1, 1);
  glTexCoord2f(1, 1); glVertex3f(1, 1, 1);
  glTexCoord2f(0, 1); glVertex3f(-1, 1, 1);
  glEnd();
}

}  // namespace

// Expects lighting off (it switches blending on itself); leaves the modelview identity, blending, lighting
// and depth test off, light 0 on with this frame's colour, blend function ONE/ONE, colour white.
void DrawFlashFlareAndDie(ShowState& show, float elapsedMs) {
  const float elapsed = elapsedMs;
  const float spin = float(std::cos(double(elapsed) / 3500) * 1000);  // degrees, swinging +-1000

  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);

  if (elapsed > 143850 && elapsed < 200000) {
    const float colour = FlashColourAndStep(show.FlashAlpha);
    glColor4f(colour, colour, colour, colour);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, show.DieTextures[4]);
    glTranslatef(0.2f, 1.2f, -5);
    FrontQuad();
    glPopMatrix();
  }
  glDisable(GL_DEPTH_TEST);

  glBindTexture(GL_TEXTURE_2D, show.FlareTexture);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glTranslatef(0.7f, float(double(show.Pulse) * -0.4), -2);
  glRotatef(spin, 0, 0, 1);
  glScalef(0.1f, 0.1f, 0.2f);
  glTranslatef(0, 0, show.DieSpread);
  FrontQuad();

  glLoadIdentity();

  // A directional light from (previous FadeIn, 10, 5), then its colour (FadeIn, Pulse * FadeIn, Pulse).
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  show.LightVector[2] = 5;
  show.LightVector[1] = 10;
  glLightfv(GL_LIGHT0, GL_POSITION, show.LightVector.data());
  show.LightVector[0] = show.FadeIn;
  show.LightVector[1] = float(double(show.Pulse) * show.FadeIn);
  show.LightVector[2] = show.Pulse;
  glLightfv(GL_LIGHT0, GL_DIFFUSE, show.LightVector.data());

  const float rock = float(std::sin(double(elapsed) / 1000) * 70);
  glPushMatrix();
  for (const DieFace& face : kDieFaces) {
    glLoadIdentity();
    glTranslatef(0.8f, float(double(show.Pulse) * -0.4), -2);
    glScalef(0.2f, 0.2f, 0.2f);
    glRotatef(spin, 0, 1, 0);
    glRotatef(rock, 1, 0, 0);
    glTranslatef(face.offset[0] * show.DieSpread, face.offset[1] * show.DieSpread, face.offset[2] * show.DieSpread);
    glBindTexture(GL_TEXTURE_2D, show.DieTextures[face.texture]);
    glBegin(GL_QUADS);
    glNormal3fv(face.normal);
    for (const Corner& c : face.corners) {
      glTexCoord2f(c.s, c.t);
      glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
  }
  glPopMatrix();

  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
}

}  // namespace app
