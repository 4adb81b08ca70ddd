// The decoders' limits for a fuzz run: the show's scan limit and a small memory budget, so that headers
// claiming huge pictures are refused as they would be on a small machine instead of each run allocating
// and filling hundreds of megabytes. The budget itself has its own tests.
#pragma once
#include "textures/DecodeLimits.h"

inline constexpr textures::DecodeLimits kFuzzLimits{1u << 20, textures::kMaxJpegScans};
