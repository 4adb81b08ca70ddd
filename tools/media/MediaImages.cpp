#include "tools/media/MediaImages.h"

#include <stdexcept>
#include <string>

#include "tools/media/BmpWriter.h"
#include "tools/media/MediaPictures.h"

namespace {

constexpr int kTextureQuality = 92;
constexpr int kPhotoQuality = 90;

struct PhotoFile {
  const char* path;  // below fotos/
  int width, height;
  uint32_t seed;  // seed % 5 is the light: noon, sunset, dawn, snow, night
};

// Photos of the folder first, then the subfolder's: file names in byte order give the search order,
// so photos 01 to 09 are the nine the show uses and 10 and 11 are left over.
constexpr PhotoFile kDefaultPhotos[] = {
    {"01-mediodia.jpg", 640, 480, 0},        {"02-atardecer.jpg", 800, 600, 1},
    {"03-amanecer.jpg", 1024, 768, 2},       {"04-nevada.jpg", 480, 640, 3},
    {"05-noche.jpg", 1280, 720, 4},          {"06-campo.jpg", 300, 300, 5},
    {"viaje/07-costa.jpg", 1600, 1200, 6},   {"viaje/08-sierra.jpg", 500, 750, 7},
    {"viaje/09-panorama.jpg", 900, 400, 8},  {"viaje/10-puerto.jpg", 640, 427, 9},
    {"viaje/11-lago.jpg", 1024, 576, 10},
};

[[noreturn]] void Fail(const std::filesystem::path& path) {
  throw std::runtime_error("cannot write " + path.string());
}

void Jpeg(const std::filesystem::path& path, const media::RgbImage& image, int quality) {
  if (!WriteJpeg(path, image.width, image.height, image.pixels.data(), quality)) Fail(path);
}

}  // namespace

void WriteDefaultImages(const std::filesystem::path& mediaDir) {
  const auto textures = mediaDir / "texturas";
  const auto photos = mediaDir / "fotos";
  std::filesystem::create_directories(textures);
  std::filesystem::create_directories(photos / "viaje");

  const auto tunnel = textures / "tunnel2.bmp";
  if (!media::WriteBmp24(tunnel, media::MakeTunnelPattern(256))) Fail(tunnel);
  for (int pips = 1; pips <= 6; ++pips) {
    Jpeg(textures / ("Dado-" + std::to_string(pips) + ".jpg"), media::MakeDieFace(pips, 256), kTextureQuality);
  }
  Jpeg(textures / "flare.jpg", media::MakeFlare(256), kTextureQuality);
  Jpeg(textures / "cartel.jpg", media::MakePoster(), kTextureQuality);

  for (const PhotoFile& photo : kDefaultPhotos) {
    const auto path = photos / photo.path;
    const auto rgb = MakePhotoLikeRgb(photo.width, photo.height, photo.seed);
    if (!WriteJpeg(path, photo.width, photo.height, rgb.data(), kPhotoQuality)) Fail(path);
  }
}
