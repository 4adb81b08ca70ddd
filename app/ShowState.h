// The show's variables handed from frame to frame, in one value: start-up fills it, every frame reads and
// steps it, the close frees it. Whoever drives the show (the main window, a recorder, a test) owns one.
// Floats are 32-bit; texture names are OpenGL texture object names (0 binds no image).
#pragma once
#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "font/Fuente.h"
#include "metaballs/MetaBalls.h"

namespace app {

struct ShowState {
  ShowState() = default;
  // Neither copied nor moved: the metaball set points into MetaBallStore.
  ShowState(const ShowState&) = delete;
  ShowState& operator=(const ShowState&) = delete;

  std::array<std::string, 13> GreetingLines;  // the scroller's lines, top to bottom
  std::unique_ptr<metaballs::TMetaBalls> MetaBallSet;    // freed at the close
  std::array<metaballs::TMetaBall, 5> MetaBallStore;     // the set's balls, alive for the whole run
  std::unique_ptr<font::TFuente> TextFont;
  bool ScreenSaverWasActive = false;
  std::unique_ptr<std::vector<std::string>> PhotoList;  // photo paths in search order; freed at the close

  GLuint TunnelTexture = 0;
  std::array<GLuint, 7> DieTextures{};   // index 1..6: die face n; 0 unused
  GLuint FlareTexture = 0;
  std::array<GLuint, 10> PhotoTextures{};  // 0..8 the first nine photos, 9 the poster
  struct QuadricDeleter {
    void operator()(GLUquadric* quadric) const { gluDeleteQuadric(quadric); }
  };
  std::unique_ptr<GLUquadric, QuadricDeleter> Quadric;  // smooth normals, texture coordinates

  float TunnelAngle = 0.0f;  // degrees
  float Pulse = 0.0f;        // music pulse, at least 0
  float FadeIn = 0.0f;       // 0..1
  float DieSpread = 0.0f;    // the pulse, as the die's faces fly apart
  std::array<GLfloat, 4> LightVector{};  // light 0's position, then its diffuse colour; [3] stays 0
  float FlashAlpha = 0.0f;
  float ScrollOffset = 0.0f;     // pixels
  float NextPhotoSwitch = 0.0f;  // ms of show time after which PhotoIndex advances
  int32_t PhotoIndex = 0;        // 0..9

  // The show's part of resuming after a pause (the main window's Timer2): the light and the tunnel fade
  // in again from black, and the pulse starts from rest.
  void Resume() {
    FadeIn = 0.0f;
    Pulse = 0.0f;
  }
};

}  // namespace app
