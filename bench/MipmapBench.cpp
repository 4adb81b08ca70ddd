// The mipmap chain of one 4000 x 3000 RGBA photo-like picture built three ways in one run, in a
// headless context: BuildMipmapChain (in memory, any thread), UploadMipmapChain (the GL part, on the
// context's thread, up to glFinish), and BuildTexture (gluBuild2DMipmaps does both on that thread).
// Prints the median and the spread of several runs and the ratios. Usage: mipmap_bench [runs]
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GlTestContext.h"
#include "textures/MipmapChain.h"
#include "textures/MipmapUpload.h"
#include "textures/TextureBuilder.h"
#include "tools/media/PhotoLike.h"

using textures::MipmapChain;
using textures::MipmapSize;
using textures::MipmapBaseSize;
using textures::BuildMipmapChain;
using textures::UploadMipmapChain;
using textures::MaxTextureSize;
using textures::PixelBuffer;
using textures::BuildTexture;

namespace {

constexpr uint32_t kWidth = 4000;
constexpr uint32_t kHeight = 3000;

double Milliseconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

struct Figures {
  std::vector<double> Runs;
  // Sorts a copy, so Runs stays in the order measured. An even count averages the middle two: 4,
  // 1, 3, 2 gives 2.5. Needs at least one run, as Min and Max do.
  double Median() const {
    std::vector<double> sorted = Runs;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double Min() const { return *std::min_element(Runs.begin(), Runs.end()); }
  double Max() const { return *std::max_element(Runs.begin(), Runs.end()); }
};

void Print(const char* name, const Figures& f) {
  std::printf("%-34s median %8.2f ms  (min %.2f, max %.2f)\n", name, f.Median(), f.Min(), f.Max());
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number; raising it to 1 keeps the Figures from being
  // empty.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  PixelBuffer photo;
  photo.Width = kWidth;
  photo.Height = kHeight;
  photo.Format = GL_RGBA;
  const std::vector<uint8_t> rgb = MakePhotoLikeRgb(int(kWidth), int(kHeight), 7);
  photo.Pixels.resize(size_t(kWidth) * kHeight * 4);
  // Widens RGB to opaque RGBA: pixel 2 takes bytes 6 to 8 into 8 to 10, and byte 11 becomes 255.
  for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
    std::copy_n(&rgb[i * 3], 3, &photo.Pixels[i * 4]);
    photo.Pixels[i * 4 + 3] = 255;
  }

  // Must exist before MaxTextureSize and the uploads, which need a current context. Its size can
  // be tiny because only textures are made and nothing is drawn.
  GlTestContext gl(16, 16);
  const uint32_t maxSize = MaxTextureSize();
  Figures build, upload, both, glu;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const MipmapChain chain = BuildMipmapChain(photo, maxSize);
    build.Runs.push_back(Milliseconds(start));

    start = std::chrono::steady_clock::now();
    GLuint name = UploadMipmapChain(chain);
    // GL may return before its work is done, so the clock is read only after glFinish; otherwise
    // part of the upload would be missing from this figure and could run into the next one.
    glFinish();
    upload.Runs.push_back(Milliseconds(start));
    // Added per run, so the median printed for both is the median of the sums, not the sum of two
    // medians.
    both.Runs.push_back(build.Runs.back() + upload.Runs.back());
    // Deleted after the clock is read, so that textures don't pile up over the runs and the
    // deletion call isn't counted.
    glDeleteTextures(1, &name);

    start = std::chrono::steady_clock::now();
    // Both sides fit in 16 bits; a side above 65535 would be cut by these casts.
    name = BuildTexture(uint16_t(kWidth), uint16_t(kHeight), GL_RGBA, photo.Pixels.data());
    glFinish();
    glu.Runs.push_back(Milliseconds(start));
    glDeleteTextures(1, &name);
  }

  const MipmapSize base = MipmapBaseSize(kWidth, kHeight, maxSize);
  std::printf("%u x %u RGBA photo-like to a base level of %u x %u, %d runs\n", kWidth, kHeight, base.Width,
              base.Height, runs);
  Print("BuildMipmapChain (any thread)", build);
  Print("UploadMipmapChain + glFinish", upload);
  Print("both", both);
  Print("BuildTexture (gluBuild2DMipmaps)", glu);
  // Ratios of medians, above 1 when BuildTexture is slower: 120 ms against 80 ms would print 1.50.
  std::printf("ratio BuildTexture / (build + upload): %.2f\n", glu.Median() / both.Median());
  std::printf("ratio BuildTexture / upload (context thread's share): %.2f\n", glu.Median() / upload.Median());
  return 0;
}
