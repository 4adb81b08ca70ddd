// Starting the show and freeing it: the drawing state it starts from, the media loaded into a ShowState.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GreetingLines.h"
#include "app/ShowState.h"
#include "platform/Desktop.h"

namespace textures {
class DecodeAhead;
}

namespace app {

class TextureDecoding;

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
  // The photo search and the textures' decoding, when they were started before the rendering context
  // (StartTextureDecoding); without it LoadShow starts them itself.
  std::shared_ptr<TextureDecoding> Decoding;
};

// The photo search, then every texture and the first nine photos decoding on worker threads, their
// mipmap chains built for a given largest texture side; the files are taken in the load order.
class TextureDecoding {
 public:
  TextureDecoding(const ShowInputs& inputs, uint32_t maxTextureSize);
  ~TextureDecoding();

  const std::vector<std::string>& PhotoList() const { return photoList_; }
  size_t Count() const { return files_.size(); }
  // The decode of file `index` (in increasing order, each once; see textures::DecodeAhead::Take), its
  // chain the one for maxTextureSize: one built for another limit is built again here when the two give
  // another base level (an empty limit, without a context, checks nothing). Uploads it into the texture
  // its file goes to (texture names of show) and shows its box when refused.
  void Load(size_t index, ShowState& show, uint32_t maxTextureSize);
  // Stops the workers after the file each is decoding and frees the storage kept for the chains; Load
  // may not be called after it.
  void Finish();

 private:
  std::vector<std::string> photoList_;
  std::vector<std::string> files_;
  size_t firstPhoto_ = 0;
  bool cropPhotos_ = false;
  uint32_t builtFor_ = 0;
  std::unique_ptr<textures::DecodeAhead> decoding_;
};

// The largest texture side the chains are built for before any rendering context can tell its own:
// Mesa's software renderer's, and the most common limit of graphics hardware.
constexpr uint32_t kAssumedMaxTextureSize = 16384;

// Searches the photos and starts the textures' decoding for kAssumedMaxTextureSize, for LoadShow to
// take over (ShowInputs::Decoding); needs no rendering context.
std::shared_ptr<TextureDecoding> StartTextureDecoding(const ShowInputs& inputs);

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
