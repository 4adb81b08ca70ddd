#include <GL/gl.h>
#include <GL/glu.h>

#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

namespace app {
namespace {
void Cylinder(const ShowState& show, double baseRadius, double topRadius, int slicesAndStacks) {
  if (show.Quadric) gluCylinder(show.Quadric.get(), baseRadius, topRadius, 44, slicesAndStacks, slicesAndStacks);
}
}  // namespace

void DrawBackdrop(ShowState& show, float elapsedMs, int32_t musicLevel) {
  DrawTunnelAndStrips(show, elapsedMs, musicLevel);
  DrawFlashFlareAndDie(show, elapsedMs);
}

// Expects lighting off and 2D texturing on; leaves blending on, the modelview at the backdrop's base matrix, the colour the
// fade-in grey and the last strip's photo bound.
void DrawTunnelAndStrips(ShowState& show, float elapsedMs, int32_t musicLevel) {
  const float elapsed = elapsedMs;
  glEnable(GL_BLEND);
  // The backdrop is placed in eye coordinates: this is its base matrix.
  glLoadIdentity();
  glTranslatef(21, 0, -39);
  glRotatef(30, 0, -1, 0);

  show.TunnelAngle = TunnelAngleAt(elapsed);
  glPushMatrix();
  glBindTexture(GL_TEXTURE_2D, show.TunnelTexture);

  show.Pulse = NextPulse(show.Pulse, musicLevel);
  // The tunnel is tinted with the previous frame's FadeIn, reddening with the pulse.
  glColor4f(show.FadeIn, float(double(show.FadeIn) * show.Pulse), float(double(show.FadeIn) * show.Pulse), 1);
  show.DieSpread = show.Pulse;

  glRotatef(show.TunnelAngle, 0, 0, 1);
  Cylinder(show, 1, 2, 16);
  glRotatef(-show.TunnelAngle, 0, 0, 1);

  show.FadeIn = FadeInAt(elapsed);
  glColor4f(show.FadeIn, show.FadeIn, show.FadeIn, 1);

  glPushMatrix();
  glTranslatef(-1.05f, 0.6f, 0);
  glRotatef(show.TunnelAngle, 0, 0, 1);
  Cylinder(show, 0.05, 0.05, 8);
  glPopMatrix();
  glTranslatef(-1.05f, -0.6f, 0);
  glRotatef(show.TunnelAngle, 0, 0, 1);
  Cylinder(show, 0.05, 0.05, 8);
  glPopMatrix();

  for (int i = 0; i < 9; ++i) {
    const float phase = StripPhase(show.TunnelAngle, i);
    if (!StripVisible(phase)) continue;
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, show.PhotoTextures[i]);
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

}  // namespace app
