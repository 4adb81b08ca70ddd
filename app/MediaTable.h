// The one list of the show's media files, relative to a media root ("media" by default): the textures
// in the order start-up loads them, the photo search, the module. Start-up, darorad-check and
// make-media all read it, so what the check tool predicts and the generator writes is what the show loads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FileSearch.h"

namespace app {

// The texture object a file is loaded into.
enum class TextureSlot { Tunnel, Die1, Die2, Die3, Die4, Die5, Die6, Flare, Poster };

// The file's picture format, which the generator writes.
enum class MediaKind { Bmp, Jpeg };

struct MediaTexture {
  const char* RelativePath;  // below the media root, '/' separated
  TextureSlot Slot;
  MediaKind Kind;
};

// In load order: the boxes of failed files appear in this order.
inline constexpr MediaTexture kMediaTextures[] = {
    {"texturas/tunnel2.bmp", TextureSlot::Tunnel, MediaKind::Bmp},
    {"texturas/Dado-1.jpg", TextureSlot::Die1, MediaKind::Jpeg},
    {"texturas/flare.jpg", TextureSlot::Flare, MediaKind::Jpeg},
    {"texturas/Dado-2.jpg", TextureSlot::Die2, MediaKind::Jpeg},
    {"texturas/Dado-3.jpg", TextureSlot::Die3, MediaKind::Jpeg},
    {"texturas/Dado-4.jpg", TextureSlot::Die4, MediaKind::Jpeg},
    {"texturas/Dado-5.jpg", TextureSlot::Die5, MediaKind::Jpeg},
    {"texturas/Dado-6.jpg", TextureSlot::Die6, MediaKind::Jpeg},
    {"texturas/cartel.jpg", TextureSlot::Poster, MediaKind::Jpeg},
};

// The photos: every file matching the mask in the folder and below it, in search order; the first
// kPhotosShown become the photo textures 0..8.
inline constexpr const char* kPhotoFolder = "fotos";
inline constexpr const char* kPhotoMask = "*.jpg";
inline constexpr size_t kPhotosShown = 9;
// Read-only, hidden, system and archive files are searched (39).
inline constexpr uint32_t kPhotoAttributes =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem | platform::kAttrArchive;

// The tracker module, played looping.
inline constexpr const char* kModulePath = "musica/359DOT60.IT";

// The greeting lines, one per text line, when the folder has them (see app/GreetingLines.h).
inline constexpr const char* kGreetingLinesPath = "saludo.txt";

// `relative` below `root` ("media/texturas/tunnel2.bmp" for the default root); a root ending in '/'
// gets no second one.
std::string MediaPath(const std::string& root, const std::string& relative);
// The folder prefix the photo search shows in its paths: "media/fotos/".
std::string PhotoFolderPath(const std::string& root);
// The photo search's pattern: "media/fotos/*.jpg".
std::string PhotoPattern(const std::string& root);

}  // namespace app
