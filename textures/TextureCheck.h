// Checking an image file the way the show would load it, without GL, windows or message boxes.
#pragma once
#include <string>

#include "textures/DecodeLimits.h"

namespace textures {

struct TextureCheck {
  // "NAME: OK WxH RGB", "NAME: OK WxH RGBA" (the size as shown; ", turned upright" after it for a JPEG
  // its EXIF orientation turns), or "NAME: " + the message the show would show, followed by " (REASON)"
  // when the decoder gave one (the system's reason a file could not be opened, ...)
  std::string Line;
  bool Ok = false;   // true when the show would build a texture from the file
};

// Routes by the name's ending as LoadTextureFile does and runs the same decoder. A name with any other
// ending is reported as not loaded. Thread-safe.
TextureCheck CheckTextureFile(const std::string& fileName,
                              const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

}  // namespace textures
