// Prints the libx264 parameters the recorder encodes .mp4 files with, for bench/record.sh to give the
// `ffmpeg` program the same ones (the instruction sets above all: libx264 left to itself would pick
// AVX-512 where the recorder does not).
//
// usage: record_x264_params
#include <cstdio>

#include "record/Encoder.h"

int main() {
  std::printf("%s\n", record::X264Params().c_str());
  return 0;
}
