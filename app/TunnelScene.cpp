#include <GL/gl.h>
#include <GL/glu.h>

#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

namespace {
void Cylinder(double baseRadius, double topRadius, int slicesAndStacks) {
  if (Show.Quadric) gluCylinder(Show.Quadric.get(), baseRadius, topRadius, 44, slicesAndStacks, slicesAndStacks);
}
}  // namespace

void DrawBackdrop() {
  DrawTunnelAndStrips();
  DrawFlashFlareAndDie();
}

void DrawTunnelAndStrips() {
  const float elapsed = Clock.ElapsedMs;
  glEnable(GL_BLEND);
  // The backdrop is placed in eye coordinates: this is its base matrix.
  glLoadIdentity();
  glTranslatef(21, 0, -39);
  glRotatef(30, 0, -1, 0);

  Show.TunnelAngle = TunnelAngleAt(elapsed);
  glPushMatrix();
  glBindTexture(GL_TEXTURE_2D, Show.TunnelTexture);

  Show.Pulse = NextPulse(Show.Pulse, Music.MusicLevel);
  // The tunnel is tinted with the previous frame's FadeIn, reddening with the pulse.
  glColor4f(Show.FadeIn, float(double(Show.FadeIn) * Show.Pulse), float(double(Show.FadeIn) * Show.Pulse), 1);
  Show.DieSpread = Show.Pulse;

  glRotatef(Show.TunnelAngle, 0, 0, 1);
  Cylinder(1, 2, 16);
  glRotatef(-Show.TunnelAngle, 0, 0, 1);

  Show.FadeIn = FadeInAt(elapsed);
  glColor4f(Show.FadeIn, Show.FadeIn, Show.FadeIn, 1);

  glPushMatrix();
  glTranslatef(-1.05f, 0.6f, 0);
  glRotatef(Show.TunnelAngle, 0, 0, 1);
  Cylinder(0.05, 0.05, 8);
  glPopMatrix();
  glTranslatef(-1.05f, -0.6f, 0);
  glRotatef(Show.TunnelAngle, 0, 0, 1);
  Cylinder(0.05, 0.05, 8);
  glPopMatrix();

  for (int i = 0; i < 9; ++i) {
    const float phase = StripPhase(Show.TunnelAngle, i);
    if (!StripVisible(phase)) continue;
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, Show.PhotoTextures[i]);
    glTranslatef(-1, 0, float(double(phase) + 10));
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0.125f); glVertex3f(0, -0.6f, 2);
    glTexCoord2f(1, 0.125f); glVertex3f(0, -0.6f, 0);
    glTexCoord2f(1, 0.875f); glVertex3f(0, 0.6f, 0);
    glTexCoord2f(0, 0.875f); glVertex3f(0, 0.6f, 2);
    glEnd();
    glPopMatrix();
  }
}
