// The show's start-up and the scenes a frame draws, in the order the frame draws them.
#pragma once

// Drawing state the show starts from (depth GL_LESS, 2D texturing on), then LoadShow.
void InitScene();
// Greeting lines, metaball set, font, screen saver, photo search, textures, quadric, music, start tick.
void LoadShow();
// Frees what start-up created for the run: the metaball set and the photo list.
void FreeShow();

// The metaball set: resolution 25, extent 7.5, five balls of radius 0.9 at the origin.
void CreateMetaBallSet();

void DrawMetaBallScene();
void DrawGreetingScroller();
// The tunnel, rails and photo strips, then the flash card, flare and die, and the light.
void DrawBackdrop();
void DrawTunnelAndStrips();
void DrawFlashFlareAndDie();
