// The EXIF orientation search over a JPEG's marker segments, and libexif's parse of the segment it finds.
#include <cstdlib>

#include "textures/ExifOrientation.h"

using textures::MemorySource;
using textures::ReadExifOrientation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source({data, size});
  const int orientation = ReadExifOrientation(source);
  if (orientation < 1 || orientation > 8) std::abort();
  return 0;
}
