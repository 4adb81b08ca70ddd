/*
 * Decodes a file through the loader's kind table and turns the outcome into one line of text plus
 * sizes and channels. Refusals, TextureError and exhausted memory all become a result with Ok left
 * false. The decoded picture carries no orientation, so for a JPEG the file is opened a second
 * time to work out the size it stores.
 */
#include "textures/TextureCheck.h"

#include <new>

#include "textures/ExifOrientation.h"
#include "textures/TextureKind.h"

namespace textures {

namespace {

// Ending is a plain pointer, so it is wrapped in a string to compare characters rather than
// addresses.
bool IsJpeg(const textures::TextureKind& kind) { return std::string(kind.Ending) == ".JPG"; }

// The EXIF orientation the loader turned the picture by; 1 for a picture taken as stored.
int Orientation(const textures::TextureKind& kind, const std::string& fileName) {
  if (!IsJpeg(kind)) return 1;
  FileSource file(fileName);
  // A file that can no longer be opened counts as unturned, and the check still succeeds.
  return file.Status() == OpenStatus::Ok ? ReadExifOrientation(file) : 1;
}

std::string SizeText(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

TextureCheck Refused(std::string line) {
  TextureCheck check;
  check.Line = std::move(line);
  return check;
}

}  // namespace

TextureCheck CheckTextureFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  const textures::TextureKind* kind = textures::TextureKindOf(fileName);
  if (!kind) return Refused(fileName + ": not loaded: the name does not end in " + textures::TextureEndingsText());
  try {
    const DecodeResult result = textures::DecodeWithinMemory(*kind, fileName, limits);
    if (!result.Ok()) {
      const std::string& reason = result.Failure.Reason;
      return Refused(fileName + ": " + result.Failure.Text + (reason.empty() ? "" : " (" + reason + ")"));
    }
    const PixelBuffer& image = *result.Image;
    TextureCheck check;
    check.Ok = true;
    check.Width = image.Width;
    check.Height = image.Height;
    const int orientation = Orientation(*kind, fileName);
    const bool turned = orientation != 1;
    const bool sidesSwapped = orientation >= 5;  // a quarter turn, mirrored or not
    // The image is already upright, so its sides are swapped back for orientations 5 to 8: an
    // upright 3000 x 4000 photo with orientation 6 is reported as stored at 4000 x 3000.
    check.FileWidth = sidesSwapped ? image.Height : image.Width;
    check.FileHeight = sidesSwapped ? image.Width : image.Height;
    // The JPEG decoder hands on four bytes a pixel with an opaque alpha; the file itself has none.
    check.Channels = image.Format == GL_RGBA && !IsJpeg(*kind) ? "RGBA" : "RGB";
    check.Line = fileName + ": OK " + SizeText(check.FileWidth, check.FileHeight) + " " + check.Channels +
                 (turned ? ", turned upright to " + SizeText(check.Width, check.Height) : "");
    return check;
  } catch (const TextureError& e) {
    return Refused(fileName + ": " + e.what());
  } catch (const std::bad_alloc&) {
    // DecodeWithinMemory already turns a decoder's bad_alloc into a refusal; this catches one
    // thrown while making that refusal, or by the orientation read and text building here.
    return Refused(fileName + ": not enough memory to check it");
  }
}

}  // namespace textures
