#include <GL/gl.h>

#include "app/ShowClock.h"
#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

void DrawMetaBallScene() {
  const float elapsed = Clock.ElapsedMs;
  AdvancePhoto(elapsed, Show.NextPhotoSwitch, Show.PhotoIndex);
  const float t = BallTime(elapsed, Show.Pulse);

  // The turn multiplies onto whatever modelview the previous frame left (the identity as a rule, the
  // camera in the first frame after the view was set up).
  glTranslatef(0, 0, -6);
  glRotatef(float(double(elapsed) / 10 + double(Show.Pulse)), 1, 1, 1);

  if (!Show.MetaBallSet) return;
  const auto positions = BallPositions(t);
  for (int i = 0; i < 4; ++i) {
    TMetaBall* ball = Show.MetaBallSet->GetBall(i);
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
  glBindTexture(GL_TEXTURE_2D, Show.PhotoTextures[Show.PhotoIndex]);
  glColor4f(1, 1, 1, 1);

  Show.MetaBallSet->Render();

  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
}
