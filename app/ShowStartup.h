// Starting the show and freeing it: the drawing state it starts from, the media loaded into a ShowState.
#pragma once
#include <array>
#include <string>

#include "app/GreetingLines.h"
#include "app/ShowState.h"
#include "platform/Desktop.h"

namespace app {

// What start-up reads besides the files.
struct ShowInputs {
  // The media folder, absolute or relative to the working directory; every media file is looked up
  // under it (see app/MediaTable.h).
  std::string MediaRoot = "media";
  GreetingLineSet GreetingLines = DesignedGreetingLines();
  // Each photo cut to its centred 4:3 part at load time, the shape the strips and the metaballs were
  // drawn for, instead of stretched to it.
  bool CropPhotos = false;
  // The rectangle the show is drawn at (the desktop for the window, the picture for a recording); the
  // frame's text projection takes the same rectangle.
  platform::Rect Desktop;
};

// Drawing state the show starts from (depth GL_LESS, 2D texturing on), then LoadShow. Needs the rendering
// context current; without one every GL step does nothing and the texture names stay 0.
void InitScene(ShowState& show, const ShowInputs& inputs);
// Greeting lines, metaball set, font, screen saver (switched off for the run; nothing happens without
// the video subsystem), photo search, textures, quadric. A file that cannot be loaded shows its box
// (which blocks until dismissed) and start-up goes on without it. The music and the clock's start are
// the live driver's (StartLiveShow in app/Frame.h).
void LoadShow(ShowState& show, const ShowInputs& inputs);
// The metaball set: resolution 25, extent 7.5, five balls of radius 0.9 at the origin.
void CreateMetaBallSet(ShowState& show);
// The teardown: frees what start-up created for the run, the metaball set and the photo list. Textures
// and glyph lists go with the rendering context; the state's own destructor frees the rest.
void FreeShow(ShowState& show);

}  // namespace app
