#include "FuzzCheck.h"
#include "textures/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source({data, size});
  // A smaller picture cap than the show's keeps each run short; the cap itself has its own tests.
  const JpegLimits limits{.MaxSide = 16384, .MaxPixels = 4u << 20};
  try {
    CheckDecoded(DecodeJpeg(source, "fuzz.jpg", limits));
  } catch (const TextureError&) {
    // data the decoder rejected after the header
  }
  return 0;
}
