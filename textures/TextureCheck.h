// Checking an image file the way the show would load it, without GL, windows or message boxes.
#pragma once
#include <cstdint>
#include <string>

#include "textures/DecodeLimits.h"

namespace textures {

struct TextureCheck {
  // "NAME: OK WxH RGB", "NAME: OK WxH RGBA" (the size the file stores, and the channels it holds: a JPEG
  // has no alpha, whatever the decoder hands on; ", turned upright to WxH" after it for a JPEG its EXIF
  // orientation turns), or "NAME: " + the message the show would show, followed by " (REASON)" when the
  // decoder gave one (the system's reason a file could not be opened, ...)
  std::string Line;
  bool Ok = false;   // true when the show would build a texture from the file
  // When Ok: the picture's pixels as the show takes them (upright), as the file stores them, and its
  // channels ("RGB" or "RGBA").
  uint32_t Width = 0, Height = 0;
  uint32_t FileWidth = 0, FileHeight = 0;
  std::string Channels;
};

// Routes by the name's ending as LoadTextureFile does and runs the same decoder. A name with any other
// ending is reported as not loaded. Thread-safe.
TextureCheck CheckTextureFile(const std::string& fileName,
                              const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

}  // namespace textures
