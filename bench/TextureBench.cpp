// Start-up costs of one large photo: decoding a 4000 x 3000 JPEG, and BuildTexture of the decoded
// picture (gluBuild2DMipmaps rescales it to 4096 x 2048 and builds the chain) in a headless context.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "GlTestContext.h"
#include "textures/JpegDecoder.h"
#include "textures/TextureBuilder.h"
#include "tools/media/JpegWriter.h"
#include "tools/media/PhotoLike.h"

using textures::MemorySource;
using textures::DecodeJpeg;
using textures::DecodeResult;
using textures::BuildTexture;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photo-like picture as a quality-90 JPEG, the bytes a camera file would hold.
const std::vector<uint8_t>& PhotoJpeg() {
  // The lambda runs on the first call, and both benchmarks then share the same bytes. Both call
  // this before their timed loop, so painting and encoding the picture are not measured.
  static const std::vector<uint8_t> jpeg = [] {
    // The process id keeps two runs at the same time from overwriting each other's file.
    const auto file = std::filesystem::temp_directory_path() / ("texture-bench-" + std::to_string(getpid()) + ".jpg");
    const std::vector<uint8_t> rgb = MakePhotoLikeRgb(kWidth, kHeight, 7919);
    if (!WriteJpeg(file, kWidth, kHeight, rgb.data(), 90)) throw std::runtime_error("cannot write " + file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return bytes;
  }();
  return jpeg;
}

void BM_DecodeJpeg4000x3000(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = PhotoJpeg();
  for (auto _ : state) {
    MemorySource source(jpeg);
    DecodeResult result = DecodeJpeg(source, "photo.jpg");
    // Reading the pixels' address through DoNotOptimize keeps the compiler from dropping a decode
    // whose result is otherwise unused.
    benchmark::DoNotOptimize(result.Image->Pixels.data());
  }
  // kIsRate divides the total by the elapsed time: one iteration is 4000 * 3000 / 1e6 = 12
  // megapixels, so 10 iterations in 2 s show as 60 MP/s.
  state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6 * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
  state.counters["file_MB"] = double(jpeg.size()) / 1e6;
}
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildTexture4000x3000(benchmark::State& state) {
  MemorySource source(PhotoJpeg());
  // Decoded once, outside the loop; the picture has to outlive the loop, which hands out a bare
  // pointer to its pixels.
  const DecodeResult picture = DecodeJpeg(source, "photo.jpg");
  GlTestContext gl(16, 16);
  for (auto _ : state) {
    GLuint name = BuildTexture(kWidth, kHeight, GL_RGBA, picture.Image->Pixels.data());
    // OpenGL may queue work, so the wait puts the texture's whole cost inside the timed part.
    glFinish();
    // Deleting is left out of the time but done every round, or textures would pile up over the
    // iterations.
    state.PauseTiming();
    glDeleteTextures(1, &name);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTexture4000x3000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
