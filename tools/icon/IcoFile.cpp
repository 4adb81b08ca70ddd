#include "tools/icon/IcoFile.h"

#include <png.h>

#include <set>
#include <stdexcept>
#include <string>

namespace icon {
namespace {

constexpr int kLargestBitmap = 64;
constexpr size_t kDirectorySize = 6, kEntrySize = 16, kBitmapHeaderSize = 40;

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xffff);
  PutU16(out, value >> 16);
}

std::vector<uint8_t> EncodePng(const RgbaPicture& picture) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = header.height = png_uint_32(picture.size);
  header.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&header, nullptr, &size, 0, picture.pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("icon PNG: ") + header.message);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&header, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("icon PNG: ") + header.message);
  bytes.resize(size);
  return bytes;
}

// A device-independent bitmap as icons keep it: the header counts the height twice (colour rows, then the
// mask's), the colour rows are B, G, R, A bottom row first, and the 1-bit mask (rows padded to 4 bytes)
// marks the fully transparent pixels for the systems that ignore alpha.
std::vector<uint8_t> EncodeBitmap(const RgbaPicture& picture) {
  const uint32_t size = uint32_t(picture.size);
  const uint32_t maskRow = (size + 31) / 32 * 4;
  std::vector<uint8_t> out;
  PutU32(out, kBitmapHeaderSize);
  PutU32(out, size);
  PutU32(out, size * 2);
  PutU16(out, 1);   // planes
  PutU16(out, 32);  // bits per pixel
  PutU32(out, 0);   // no compression
  PutU32(out, size * size * 4 + maskRow * size);
  for (int field = 0; field < 4; ++field) PutU32(out, 0);  // resolution, palette: none
  for (uint32_t row = size; row-- > 0;) {
    const uint8_t* pixel = &picture.pixels[size_t(row) * size * 4];
    for (uint32_t x = 0; x < size; ++x, pixel += 4) out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
  }
  for (uint32_t row = size; row-- > 0;) {
    std::vector<uint8_t> mask(maskRow, 0);
    for (uint32_t x = 0; x < size; ++x)
      if (picture.pixels[(size_t(row) * size + x) * 4 + 3] == 0) mask[x / 8] |= uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeIco(const std::vector<RgbaPicture>& pictures) {
  std::set<int> sizes;
  for (const RgbaPicture& picture : pictures) {
    if (picture.size < 1 || picture.size > 256 || picture.pixels.size() != size_t(picture.size) * picture.size * 4)
      throw std::invalid_argument("icon picture of size " + std::to_string(picture.size) + " and " +
                                  std::to_string(picture.pixels.size()) + " bytes");
    if (!sizes.insert(picture.size).second)
      throw std::invalid_argument("icon size " + std::to_string(picture.size) + " given twice");
  }
  std::vector<std::vector<uint8_t>> images;
  for (const RgbaPicture& picture : pictures)
    images.push_back(picture.size > kLargestBitmap ? EncodePng(picture) : EncodeBitmap(picture));

  std::vector<uint8_t> out;
  PutU16(out, 0);  // reserved
  PutU16(out, 1);  // an icon, not a cursor
  PutU16(out, uint32_t(pictures.size()));
  uint32_t offset = uint32_t(kDirectorySize + kEntrySize * pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const uint8_t side = uint8_t(pictures[i].size == 256 ? 0 : pictures[i].size);  // 0 stands for 256
    out.insert(out.end(), {side, side, 0, 0});  // no palette, reserved
    PutU16(out, 1);                             // planes
    PutU16(out, 32);                            // bits per pixel
    PutU32(out, uint32_t(images[i].size()));
    PutU32(out, offset);
    offset += uint32_t(images[i].size());
  }
  for (const std::vector<uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace icon
