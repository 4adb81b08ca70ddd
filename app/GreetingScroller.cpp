#include "app/ShowClock.h"
#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

void DrawGreetingScroller() {
  Show.ScrollOffset = float(double(Show.ScrollOffset) + 0.8);
  if (!Show.TextFont) return;
  TFuente& font = *Show.TextFont;
  font.Red = 1;
  font.Green = 1 - Show.Pulse;
  font.Blue = 1 - Show.Pulse;
  font.Alpha = 1;
  for (int i = 0; i < 13; ++i) {
    const ScrollerPlace place = ScrollerLinePlace(Clock.ElapsedMs, Show.ScrollOffset, i);
    font.TextOut(place.X, place.Y, Show.GreetingLines[i]);
  }
}
