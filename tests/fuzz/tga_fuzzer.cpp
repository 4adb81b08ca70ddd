/*
 * Runs the TGA decoder over the fuzzer's bytes in memory and checks its result; a TextureError
 * ends the run normally.
 */
#include "FuzzBudget.h"
#include "FuzzCheck.h"
#include "textures/TgaDecoder.h"

using textures::MemorySource;
using textures::TextureError;
using textures::DecodeTga;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source({data, size});
  try {
    CheckDecoded(DecodeTga(source, "fuzz.tga", kFuzzLimits));
  } catch (const TextureError&) {
    // a file shorter than its header
  }
  return 0;
}
