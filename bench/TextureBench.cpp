// Start-up costs of one large photo: decoding a 4000 x 3000 JPEG, and BuildTexture of the decoded
// picture (gluBuild2DMipmaps rescales it to 4096 x 2048 and builds the chain) in a headless context.
#include <benchmark/benchmark.h>
#include <stdio.h>
// jpeglib.h needs stdio.h first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "GlTestContext.h"
#include "textures/JpegDecoder.h"
#include "textures/TextureBuilder.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Smooth shapes with fine grain, roughly what a camera photo compresses like, at quality 90.
const std::vector<uint8_t>& PhotoJpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    uint32_t noise = 1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const double grain = double(noise >> 28) - 7.5;
        const double u = x / double(kWidth), v = y / double(kHeight);
        uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
        p[0] = uint8_t(std::clamp(128 + 100 * std::sin(6.0 * u + 2.0 * v) + grain, 0.0, 255.0));
        p[1] = uint8_t(std::clamp(120 + 90 * std::cos(4.0 * v - 3.0 * u * v) + grain, 0.0, 255.0));
        p[2] = uint8_t(std::clamp(110 + 80 * std::sin(9.0 * (u - 0.5) * (v - 0.3)) + grain, 0.0, 255.0));
      }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = &rgb[size_t(c.next_scanline) * kWidth * 3];
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
  }();
  return jpeg;
}

void BM_DecodeJpeg4000x3000(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = PhotoJpeg();
  for (auto _ : state) {
    MemorySource source(jpeg);
    DecodeResult result = DecodeJpeg(source, "photo.jpg");
    benchmark::DoNotOptimize(result.Image->Pixels.data());
  }
  state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6 * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
  state.counters["file_MB"] = double(jpeg.size()) / 1e6;
}
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildTexture4000x3000(benchmark::State& state) {
  MemorySource source(PhotoJpeg());
  const DecodeResult picture = DecodeJpeg(source, "photo.jpg");
  GlTestContext gl(16, 16);
  for (auto _ : state) {
    GLuint name = BuildTexture(kWidth, kHeight, GL_RGBA, picture.Image->Pixels.data());
    glFinish();
    state.PauseTiming();
    glDeleteTextures(1, &name);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTexture4000x3000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
