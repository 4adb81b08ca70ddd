/*
 * Defines one global ShowState and five functions with empty bodies.
 */
#include "app/ShowScenes.h"

#include "app/ShowState.h"

ShowState Show;

void InitScene() {}
void FreeShow() {}
void DrawMetaBallScene() {}
void DrawGreetingScroller() {}
void DrawBackdrop() {}
