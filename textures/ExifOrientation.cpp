#include "textures/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/QuitRequest.h"
#include "textures/PictureTransforms.h"

namespace textures {

namespace {

constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

// Where the search for the EXIF segment gives up. Cameras and editors write it first, or second after
// JFIF's APP0; a file whose markers go on further has no orientation worth the reading.
constexpr uint64_t kMaxSearchBytes = 1u << 20;  // how far into the file a segment may start
constexpr int kMaxSegmentsBefore = 64;          // how many segments may come before it

// Reads a source forward through a window of kWindowBytes, one read per window.
class ForwardReader {
 public:
  static constexpr size_t kWindowBytes = 16384;

  explicit ForwardReader(ByteSource& source) : source_(source) {}

  // The byte at `at`; false at the end of the data, on an I/O error or once the program is quitting.
  bool Byte(uint64_t at, uint8_t& byte) {
    if (at < start_ || at - start_ >= filled_) {
      if (platform::QuitRequested()) return false;
      start_ = at;
      filled_ = source_.Read(at, window_.data(), window_.size());
      if (filled_ == 0) return false;
    }
    byte = window_[at - start_];
    return true;
  }

 private:
  ByteSource& source_;
  std::array<uint8_t, kWindowBytes> window_{};  // zeroed only so the compiler sees no read before the first fill
  uint64_t start_ = 0;
  size_t filled_ = 0;
};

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
  ForwardReader reader(source);
  uint8_t start[2];
  if (!reader.Byte(0, start[0]) || !reader.Byte(1, start[1]) || start[0] != 0xFF || start[1] != 0xD8) return 1;
  // Each marker segment: 0xFF, the marker (fill bytes 0xFF may come first), a big-endian length that
  // counts itself. Markers without a length (RSTn, TEM) do not occur before the scan.
  uint64_t at = 2;
  for (int segments = 0; segments < kMaxSegmentsBefore; ++segments) {
    uint8_t byte = 0;
    if (!reader.Byte(at, byte) || byte != 0xFF) return 1;
    while (byte == 0xFF)
      if (++at > kMaxSearchBytes || !reader.Byte(at, byte)) return 1;
    const uint8_t marker = byte;
    if (marker == kStartOfScan || marker == kEndOfImage) return 1;
    uint8_t length[2];
    if (!reader.Byte(at + 1, length[0]) || !reader.Byte(at + 2, length[1])) return 1;
    const size_t segmentLength = (size_t(length[0]) << 8) | length[1];
    if (segmentLength < 2) return 1;
    const uint64_t payload = at + 3;
    const size_t payloadLength = segmentLength - 2;
    if (marker == kApp1 && payloadLength > sizeof kExifHeader) {
      uint8_t header[sizeof kExifHeader];
      for (size_t i = 0; i < sizeof header; ++i)
        if (!reader.Byte(payload + i, header[i])) return 1;
      if (std::memcmp(header, kExifHeader, sizeof kExifHeader) == 0) {
        std::vector<uint8_t> exif(payloadLength);
        if (source.Read(payload, exif.data(), payloadLength) != payloadLength) return 1;
        return OrientationOfExif(exif);
      }
    }
    at = payload + payloadLength;
    if (at > kMaxSearchBytes) return 1;
  }
  return 1;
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
