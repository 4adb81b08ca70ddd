/*
 * Writes the textures and photos of the media tree. WriteDefaultImages walks two tables: the app's
 * kMediaTextures, whose slot selects a painter in TexturePicture and whose kind selects the file
 * format, and kDefaultPhotos, whose size and seed go to MakePhotoLikeRgb. A file that cannot be
 * written ends the run through Fail, and the files written before it stay.
 */
#include "tools/media/MediaImages.h"

#include <stdexcept>
#include <string>

#include "app/MediaTable.h"
#include "platform/Utf8Path.h"
#include "tools/media/BmpWriter.h"
#include "tools/media/MediaPictures.h"

namespace {

constexpr int kTextureQuality = 92;
constexpr int kPhotoQuality = 90;

// One photo to generate. Seeds 0 and 5 share the noon light but differ in layout, because the
// whole seed drives the random draws.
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

// Names the path in the exception, since the writers report failure as a plain false.
[[noreturn]] void Fail(const std::filesystem::path& path) {
  throw std::runtime_error("cannot write " + platform::Utf8FromPath(path));
}

void Jpeg(const std::filesystem::path& path, const media::RgbImage& image, int quality) {
  if (!WriteJpeg(path, image.width, image.height, image.pixels.data(), quality)) Fail(path);
}

// Paints the picture for a slot. A slot added to the app's enum needs a case here, or writing its
// texture ends in the logic_error below.
media::RgbImage TexturePicture(app::TextureSlot slot) {
  switch (slot) {
    case app::TextureSlot::Tunnel: return media::MakeTunnelPattern(256);
    case app::TextureSlot::Die1: return media::MakeDieFace(1, 256);
    case app::TextureSlot::Die2: return media::MakeDieFace(2, 256);
    case app::TextureSlot::Die3: return media::MakeDieFace(3, 256);
    case app::TextureSlot::Die4: return media::MakeDieFace(4, 256);
    case app::TextureSlot::Die5: return media::MakeDieFace(5, 256);
    case app::TextureSlot::Die6: return media::MakeDieFace(6, 256);
    case app::TextureSlot::Flare: return media::MakeFlare(256);
    case app::TextureSlot::Poster: return media::MakePoster();
  }
  throw std::logic_error("a texture slot without a picture");
}

}  // namespace

void WriteDefaultImages(const std::filesystem::path& mediaDir) {
  const auto photos = mediaDir / app::kPhotoFolder;
  // Makes mediaDir and the photo folder on the way. WriteJpeg does not create folders, so this
  // must come before the photo loop.
  std::filesystem::create_directories(photos / "viaje");

  for (const app::MediaTexture& texture : app::kMediaTextures) {
    const auto path = mediaDir / texture.RelativePath;
    std::filesystem::create_directories(path.parent_path());
    const media::RgbImage picture = TexturePicture(texture.Slot);
    switch (texture.Kind) {
      case app::MediaKind::Bmp:
        if (!media::WriteBmp24(path, picture)) Fail(path);
        break;
      case app::MediaKind::Jpeg:
        Jpeg(path, picture, kTextureQuality);
        break;
    }
  }

  for (const PhotoFile& photo : kDefaultPhotos) {
    const auto path = photos / photo.path;
    // The size given here must match the one given to WriteJpeg, which cannot check the buffer's
    // length.
    const auto rgb = MakePhotoLikeRgb(photo.width, photo.height, photo.seed);
    if (!WriteJpeg(path, photo.width, photo.height, rgb.data(), kPhotoQuality)) Fail(path);
  }
}
