/*
 * Decodes the fuzzer's bytes as a BMP under kFuzzLimits and has CheckDecoded judge the result.
 */
#include "FuzzBudget.h"
#include "FuzzCheck.h"
#include "textures/BmpDecoder.h"

using textures::DecodeBmp;
using textures::MemorySource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source({data, size});
  CheckDecoded(DecodeBmp(source, kFuzzLimits));
  return 0;
}
