#include <GL/gl.h>

#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

using metaballs::TMetaBall;

namespace app {

// Expects the modelview mode with the previous frame's matrix and 2D texturing on; leaves the modelview
// turned, depth test off, lighting and blending on, sphere-map generation off, the photo bound.
void DrawMetaBallScene(ShowState& show, float elapsedMs) {
  const float elapsed = elapsedMs;
  AdvancePhoto(elapsed, show.NextPhotoSwitch, show.PhotoIndex);
  const float t = BallTime(elapsed, show.Pulse);

  // The turn multiplies onto whatever modelview the previous frame left (the identity as a rule, the
  // camera in the first frame after the view was set up).
  glTranslatef(0, 0, -6);
  glRotatef(float(double(elapsed) / 10 + double(show.Pulse)), 1, 1, 1);

  if (!show.MetaBallSet) return;
  const auto positions = BallPositions(t);
  for (int i = 0; i < 4; ++i) {
    TMetaBall* ball = show.MetaBallSet->GetBall(i);
    ball->X = positions[i].X;
    ball->Y = positions[i].Y;
    ball->Z = positions[i].Z;
  }

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, show.PhotoTextures[show.PhotoIndex]);
  glColor4f(1, 1, 1, 1);

  show.MetaBallSet->Render();

  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
}

}  // namespace app
