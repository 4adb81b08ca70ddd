// startup_textures_bench DIR: loads every *.jpg of DIR (in name order) into textures twice, in a headless
// context: the straightforward way (decode one file, build its mipmaps with GLU, next file) and the way
// start-up does it (decoding on worker threads, uploads in order on this thread). Prints both times and
// the ratio.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GlTestContext.h"
#include "platform/System.h"
#include "textures/Textures.h"

using textures::DecodeAhead;
using textures::DecodeJpegFile;
using textures::MaxTextureSize;
using textures::PixelBuffer;
using textures::DecodeResult;
using textures::BuildTexture;
using textures::LoadDecodedTexture;

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_textures_bench DIR\n");
    return 2;
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  GlTestContext gl(64, 64);

  std::vector<GLuint> textures(files.size());
  auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < files.size(); ++i) {
    const DecodeResult result = DecodeJpegFile(files[i]);
    if (!result.Ok()) continue;
    const PixelBuffer& image = *result.Image;
    textures[i] = BuildTexture(uint16_t(image.Width), uint16_t(image.Height), image.Format, image.Pixels.data());
  }
  glFinish();
  const double straightforward = Seconds(start);
  glDeleteTextures(GLsizei(textures.size()), textures.data());

  start = std::chrono::steady_clock::now();
  const unsigned workers = std::min(4u, platform::UsableProcessorCount());
  {
    DecodeAhead decoding(files, workers, 0, MaxTextureSize());
    for (size_t i = 0; i < files.size(); ++i) LoadDecodedTexture(decoding.Take(i), textures[i], &decoding.Storage());
  }
  glFinish();
  const double startup = Seconds(start);
  glDeleteTextures(GLsizei(textures.size()), textures.data());

  std::printf("%zu photos, %u decoding threads (%u processors usable)\n", files.size(), workers,
              platform::UsableProcessorCount());
  std::printf("straightforward (decode, gluBuild2DMipmaps, one after another): %.3f s\n", straightforward);
  std::printf("start-up path:                                                 %.3f s\n", startup);
  std::printf("speed-up: %.2f x\n", straightforward / startup);
  return 0;
}
