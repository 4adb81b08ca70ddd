#include "app/ShowMath.h"
#include "app/ShowScenes.h"
#include "app/ShowState.h"

using font::TFuente;

namespace app {

// Expects lighting off; TextOut leaves the matrices, depth test and texturing as they were and the
// current colour set to the text colour.
void DrawGreetingScroller(ShowState& show, float elapsedMs, const platform::Rect& desktop) {
  show.ScrollOffset = float(double(show.ScrollOffset) + 0.8);
  if (!show.TextFont) return;
  TFuente& font = *show.TextFont;
  font.Red = 1;
  font.Green = 1 - show.Pulse;
  font.Blue = 1 - show.Pulse;
  font.Alpha = 1;
  for (int i = 0; i < 13; ++i) {
    const ScrollerPlace place = ScrollerLinePlace(elapsedMs, show.ScrollOffset, i);
    font.TextOut(place.X, place.Y, show.GreetingLines[i], desktop);
  }
}

}  // namespace app
