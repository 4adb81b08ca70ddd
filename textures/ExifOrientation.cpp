#include "textures/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <vector>

#include "textures/PictureTransforms.h"

namespace textures {

namespace {

constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

int OrientationOfExif(const std::vector<uint8_t>& exif) {
  ExifData* data = exif_data_new_from_data(exif.data(), unsigned(exif.size()));
  if (!data) return 1;
  int orientation = 1;
  if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
      entry && entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->data && entry->size >= 2) {
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    if (value >= 1 && value <= 8) orientation = value;
  }
  exif_data_unref(data);
  return orientation;
}

}  // namespace

int ReadExifOrientation(ByteSource& source) {
  uint8_t start[2];
  if (source.Read(0, start, 2) != 2 || start[0] != 0xFF || start[1] != 0xD8) return 1;
  // Each marker segment: 0xFF, the marker (fill bytes 0xFF may come first), a big-endian length that
  // counts itself. Markers without a length (RSTn, TEM) do not occur before the scan.
  uint64_t at = 2;
  for (;;) {
    uint8_t byte = 0;
    if (source.Read(at, &byte, 1) != 1 || byte != 0xFF) return 1;
    while (byte == 0xFF)
      if (source.Read(++at, &byte, 1) != 1) return 1;
    const uint8_t marker = byte;
    if (marker == kStartOfScan || marker == kEndOfImage) return 1;
    uint8_t length[2];
    if (source.Read(at + 1, length, 2) != 2) return 1;
    const size_t segmentLength = (size_t(length[0]) << 8) | length[1];
    if (segmentLength < 2) return 1;
    const uint64_t payload = at + 3;
    const size_t payloadLength = segmentLength - 2;
    if (marker == kApp1 && payloadLength > sizeof kExifHeader) {
      std::vector<uint8_t> exif(payloadLength);
      if (source.Read(payload, exif.data(), payloadLength) != payloadLength) return 1;
      if (std::memcmp(exif.data(), kExifHeader, sizeof kExifHeader) == 0) return OrientationOfExif(exif);
    }
    at = payload + payloadLength;
  }
}

DecodeResult DecodeUprightJpegFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  DecodeResult result = DecodeJpegFile(fileName, limits);
  if (!result.Ok()) return result;
  FileSource file(fileName);
  if (file.Status() != OpenStatus::Ok) return result;
  const int orientation = ReadExifOrientation(file);
  if (orientation == 1) return result;
  result.Image = TurnUpright(*result.Image, orientation);
  return result;
}

}  // namespace textures
