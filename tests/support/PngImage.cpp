/*
 * Reads and writes RGBA pictures through libpng's simplified interface and compares a drawn
 * picture with a stored reference. Pixels stay bottom row first in memory, as OpenGL reads them,
 * and a negative stride flips them on the way in and out.
 */
#include "PngImage.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {
// A negative stride hands libpng the rows bottom-first.
png_int_32 BottomFirstStride(int width) { return -png_int_32(width) * 4; }
}  // namespace

void WritePng(const std::string& path, const PngImage& image) {
  // libpng receives a pointer and a stride but no length, so the size must match exactly: 2 x 3
  // pixels need 24 bytes.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != size_t(image.Width) * size_t(image.Height) * 4)
    throw std::runtime_error("PNG " + path + ": pixel buffer does not match the size");
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = png_uint_32(image.Width);
  header.height = png_uint_32(image.Height);
  header.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&header, path.c_str(), 0, image.Pixels.data(), BottomFirstStride(image.Width),
                               nullptr))
    throw std::runtime_error("PNG " + path + ": " + header.message);
}

PngImage ReadPng(const std::string& path) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&header, path.c_str()))
    throw std::runtime_error("PNG " + path + ": " + header.message);
  // Set between the two read calls: it makes libpng convert any PNG to RGBA, and PNG_IMAGE_SIZE
  // below depends on it.
  header.format = PNG_FORMAT_RGBA;
  PngImage image;
  image.Width = int(header.width);
  image.Height = int(header.height);
  image.Pixels.resize(PNG_IMAGE_SIZE(header));
  if (!png_image_finish_read(&header, nullptr, image.Pixels.data(), BottomFirstStride(image.Width), nullptr)) {
    const std::string message = header.message;
    png_image_free(&header);
    throw std::runtime_error("PNG " + path + ": " + message);
  }
  return image;
}

std::string ReferencePicturePath(const std::string& fileName) {
  const char* root = std::getenv("DARORAD_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/reference/" + fileName;
}

std::string MatchReferencePicture(const std::string& reference, const PngImage& drawn, bool& wrote) {
  wrote = false;
  // Only the value "1" rewrites the reference; that run compares nothing and reports it through
  // wrote.
  if (const char* update = std::getenv("DARORAD_UPDATE_REFERENCE"); update && std::string(update) == "1") {
    WritePng(reference, drawn);
    wrote = true;
    return "";
  }
  const PngImage expected = ReadPng(reference);
  // Exact comparison: one differing byte counts as a mismatch.
  if (expected.Width == drawn.Width && expected.Height == drawn.Height && expected.Pixels == drawn.Pixels) return "";
  // For a reference named a.png this is a-actual.png in the temporary folder, so the reference
  // itself stays untouched.
  const std::string actual = (std::filesystem::temp_directory_path() /
                              (std::filesystem::path(reference).stem().string() + "-actual.png")).string();
  WritePng(actual, drawn);
  return "the picture differs from " + reference + "; this run's picture is " + actual;
}
