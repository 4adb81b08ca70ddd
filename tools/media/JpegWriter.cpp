/*
 * Compresses pixels in memory with libjpeg and, for WriteJpeg, saves the result to a file.
 * EncodeJpeg sets up the compressor and feeds it rows; libjpeg calls back InitDestination at the
 * start, EmptyOutputBuffer when the chunk is full and TermDestination at the end, and these gather
 * the output in one vector. Errors leave the library as a JpegError, which EncodeJpeg passes on
 * after releasing the compressor and WriteJpeg turns into false.
 */
#include "tools/media/JpegWriter.h"

#include <stdio.h>

#include <jpeglib.h>

#include <cassert>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// libjpeg reports errors through error_exit, which must not return; it becomes this exception at
// the library's edge (WriteJpeg catches it).
struct JpegError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void ThrowOnError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  throw JpegError(message);
}

void IgnoreMessage(j_common_ptr) {}

constexpr size_t kChunk = 1 << 16;

// A destination manager that collects the compressed bytes in a vector owned by the caller.
struct VectorDestination {
  jpeg_destination_mgr mgr;  // first member: libjpeg hands back a pointer to it
  std::vector<uint8_t>* out;
  std::vector<uint8_t> chunk;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->chunk.resize(kChunk);
  dest->mgr.next_output_byte = dest->chunk.data();
  dest->mgr.free_in_buffer = kChunk;
}

// Appends the whole chunk whatever free_in_buffer says, since libjpeg calls this when the buffer
// is full and the counter need not be up to date. TRUE tells it to carry on with the emptied
// chunk.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->out->insert(dest->out->end(), dest->chunk.begin(), dest->chunk.end());
  dest->mgr.next_output_byte = dest->chunk.data();
  dest->mgr.free_in_buffer = kChunk;
  return TRUE;
}

// Appends the part of the last chunk that was filled; without it the file would lose its tail.
// With 65000 bytes still free of 65536, 536 are copied.
void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  const size_t used = kChunk - dest->mgr.free_in_buffer;
  dest->out->insert(dest->out->end(), dest->chunk.begin(), dest->chunk.begin() + ptrdiff_t(used));
}

struct LayoutSpaces {
  int components;
  J_COLOR_SPACE in, stored;
};

LayoutSpaces SpacesOf(JpegLayout layout) {
  switch (layout) {
    case JpegLayout::GreyAsGrey: return {1, JCS_GRAYSCALE, JCS_GRAYSCALE};
    case JpegLayout::CmykAsCmyk: return {4, JCS_CMYK, JCS_CMYK};
    case JpegLayout::CmykAsYcck: return {4, JCS_CMYK, JCS_YCCK};
    case JpegLayout::RgbAsYCbCr: break;
  }
  // RgbAsYCbCr breaks out of the switch to end here, so that the function returns a value on every
  // path.
  return {3, JCS_RGB, JCS_YCbCr};
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, const uint8_t* pixels, int quality, JpegLayout layout) {
  const LayoutSpaces spaces = SpacesOf(layout);
  std::vector<uint8_t> bytes;
  VectorDestination dest{};
  dest.out = &bytes;
  dest.mgr.init_destination = InitDestination;
  dest.mgr.empty_output_buffer = EmptyOutputBuffer;
  dest.mgr.term_destination = TermDestination;

  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The error handlers must be in place before jpeg_create_compress, which may already report an
  // error.
  cinfo.err = jpeg_std_error(&jerr);
  jerr.error_exit = ThrowOnError;
  jerr.output_message = IgnoreMessage;
  jpeg_create_compress(&cinfo);
  try {
    cinfo.dest = &dest.mgr;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = spaces.components;
    cinfo.in_color_space = spaces.in;
    jpeg_set_defaults(&cinfo);
    // The order matters: jpeg_set_defaults reads in_color_space and picks a stored space of its
    // own, which this call then replaces.
    jpeg_set_colorspace(&cinfo, spaces.stored);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * size_t(spaces.components);
    while (cinfo.next_scanline < cinfo.image_height) {
      // libjpeg's row type is not const, though the compressor just reads the row.
      JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(cinfo.next_scanline) * stride);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
  } catch (...) {
    jpeg_destroy_compress(&cinfo);
    throw;
  }
  jpeg_destroy_compress(&cinfo);
  return bytes;
}

bool WriteJpeg(const std::filesystem::path& path, int width, int height, const uint8_t* rgb, int quality) {
  assert(width > 0 && height > 0 && width <= JPEG_MAX_DIMENSION && height <= JPEG_MAX_DIMENSION);
  assert(rgb != nullptr);
  assert(quality >= 1 && quality <= 100);
  std::vector<uint8_t> bytes;
  try {
    bytes = EncodeJpeg(width, height, rgb, quality);
  } catch (const JpegError&) {
    return false;
  }
  // The file is opened after encoding has succeeded, so a failed encode leaves an existing file as
  // it was.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  // Tested after close, so that a failure while flushing the last bytes counts too.
  return bool(out);
}
