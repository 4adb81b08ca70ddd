/*
 * Maps a file name to a row of kKinds and runs that row's decoder. DecodeWithinMemory passes a
 * decode that runs out of memory to RefusedForMemory, which decodes again with a budget of zero to
 * obtain the decoder's own refusal text. The lookup and the endings text both read the table, so a
 * new row reaches both.
 */
#include "textures/TextureKind.h"

#include <new>

#include "textures/BmpDecoder.h"
#include "textures/ExifOrientation.h"
#include "textures/TgaDecoder.h"

namespace textures {
namespace {

constexpr TextureKind kKinds[] = {
    {".BMP", DecodeBmpFile, BmpDecodeCost},
    {".JPG", DecodeUprightJpegFile, JpegDecodeCost},  // JPEG photos are turned upright by their EXIF orientation
    {".TGA", DecodeTgaFile, TgaDecodeCost},
};

// A row's ending is compared with the name's last four characters, upper-cased.
constexpr bool EndingsAreFourUpperCaseCharacters() {
  // Runs at compile time, because a lower-case or wrongly sized ending could never equal the text
  // TextureKindOf compares it with.
  for (const TextureKind& kind : kKinds) {
    int length = 0;
    for (const char* c = kind.Ending; *c; ++c, ++length)
      if (*c >= 'a' && *c <= 'z') return false;
    if (length != 4) return false;
  }
  return true;
}
static_assert(EndingsAreFourUpperCaseCharacters(), "each ending is four characters, letters in upper case");

// Converts only ASCII letters, so the result does not depend on the locale.
std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

}  // namespace

const TextureKind* TextureKindOf(const std::string& fileName) {
  // "photo.jpg" gives ".JPG" and matches, while "photo.jpeg" gives "JPEG" and does not. A shorter
  // name is used whole, since substr would be given a wrapped start position.
  const std::string ending = AsciiUpper(fileName.size() < 4 ? fileName : fileName.substr(fileName.size() - 4));
  for (const TextureKind& kind : kKinds)
    if (ending == kind.Ending) return &kind;
  return nullptr;
}

DecodeResult DecodeWithinMemory(const TextureKind& kind, const std::string& fileName, const DecodeLimits& limits) {
  try {
    return kind.DecodeFile(fileName, limits);
  } catch (const std::bad_alloc&) {
    // Unwinding has already released the failed decode's local storage, leaving room for the
    // second attempt.
    return RefusedForMemory(kind, fileName);
  }
}

DecodeResult RefusedForMemory(const TextureKind& kind, const std::string& fileName) {
  // With no budget every decoder stops at its header, before it allocates the picture.
  try {
    DecodeResult refused = kind.DecodeFile(fileName, DecodeLimits{0, kMaxJpegScans});
    // Only a refusal is useful here; a successful decode, or one that throws, falls through to the
    // general message.
    if (!refused.Ok()) return refused;
  } catch (const std::bad_alloc&) {
  } catch (const TextureError&) {
  }
  return DecodeResult{std::nullopt, LoadFailure{"Couldn't load \"" + fileName + "\": not enough memory", "Darorad", ""}};
}

std::string TextureEndingsText() {
  std::string text;
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    // With three rows, the second is preceded by a comma and the last by " or ".
    if (i > 0) text += i + 1 == std::size(kKinds) ? " or " : ", ";
    text += AsciiLower(kKinds[i].Ending);
  }
  return text;
}

}  // namespace textures
