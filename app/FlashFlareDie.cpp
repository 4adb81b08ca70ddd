#include <GL/gl.h>

#include <cmath>

#include "app/ShowClock.h"
#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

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

void DrawFlashFlareAndDie() {
  const float elapsed = Clock.ElapsedMs;
  const float spin = float(std::cos(double(elapsed) / 3500) * 1000);  // degrees, swinging +-1000

  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);

  if (elapsed > 143850 && elapsed < 200000) {
    const float colour = FlashColourAndStep(Show.FlashAlpha);
    glColor4f(colour, colour, colour, colour);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, Show.DieTextures[4]);
    glTranslatef(0.2f, 1.2f, -5);
    FrontQuad();
    glPopMatrix();
  }
  glDisable(GL_DEPTH_TEST);

  glBindTexture(GL_TEXTURE_2D, Show.FlareTexture);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glTranslatef(0.7f, float(double(Show.Pulse) * -0.4), -2);
  glRotatef(spin, 0, 0, 1);
  glScalef(0.1f, 0.1f, 0.2f);
  glTranslatef(0, 0, Show.DieSpread);
  FrontQuad();

  glLoadIdentity();

  // A directional light from (previous FadeIn, 10, 5), then its colour (FadeIn, Pulse * FadeIn, Pulse).
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  Show.LightVector[2] = 5;
  Show.LightVector[1] = 10;
  glLightfv(GL_LIGHT0, GL_POSITION, Show.LightVector.data());
  Show.LightVector[0] = Show.FadeIn;
  Show.LightVector[1] = float(double(Show.Pulse) * Show.FadeIn);
  Show.LightVector[2] = Show.Pulse;
  glLightfv(GL_LIGHT0, GL_DIFFUSE, Show.LightVector.data());

  const float rock = float(std::sin(double(elapsed) / 1000) * 70);
  glPushMatrix();
  for (const DieFace& face : kDieFaces) {
    glLoadIdentity();
    glTranslatef(0.8f, float(double(Show.Pulse) * -0.4), -2);
    glScalef(0.2f, 0.2f, 0.2f);
    glRotatef(spin, 0, 1, 0);
    glRotatef(rock, 1, 0, 0);
    glTranslatef(face.offset[0] * Show.DieSpread, face.offset[1] * Show.DieSpread, face.offset[2] * Show.DieSpread);
    glBindTexture(GL_TEXTURE_2D, Show.DieTextures[face.texture]);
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
