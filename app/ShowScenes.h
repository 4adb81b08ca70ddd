// The show's start-up and the scenes a frame draws, in the order the frame draws them.
#pragma once

// Drawing state the show starts from, then the loading of everything (LoadShow).
void InitScene();
// Frees what start-up created for the run (the metaball set and the photo list).
void FreeShow();

void DrawMetaBallScene();
void DrawGreetingScroller();
void DrawBackdrop();
