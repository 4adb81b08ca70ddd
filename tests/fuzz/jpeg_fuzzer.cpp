/*
 * Feeds the fuzzer's bytes to the JPEG decoder from memory and checks whatever it returns; a
 * TextureError counts as a normal rejection.
 */
#include "FuzzBudget.h"
#include "FuzzCheck.h"
#include "textures/JpegDecoder.h"

using textures::MemorySource;
using textures::DecodeJpeg;
using textures::TextureError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source({data, size});
  try {
    CheckDecoded(DecodeJpeg(source, "fuzz.jpg", kFuzzLimits));
  } catch (const TextureError&) {
    // data the decoder rejected after the header
  }
  return 0;
}
