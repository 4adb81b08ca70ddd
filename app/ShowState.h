// The show's shared variables, owned by the show's start-up and scenes.
#pragma once

struct ShowState {
  float Pulse = 0.0f;   // music pulse, at least 0; set to 0 when the show resumes
  float FadeIn = 0.0f;  // 0..1 over the first 40 s of show time; set to 0 when the show resumes
  bool ScreenSaverWasActive = false;
};

extern ShowState Show;
