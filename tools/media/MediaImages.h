// The pictures of the default media tree: the show's textures, its poster and a set of photos.
#pragma once
#include <filesystem>

#include "tools/media/JpegWriter.h"
#include "tools/media/PhotoLike.h"

// Writes, below mediaDir (created when missing; existing files of the same names are replaced), every
// texture of the show's media table (app/MediaTable.h) and a photo folder:
//   texturas/tunnel2.bmp          256 x 256, 24-bit uncompressed bottom-up BMP
//   texturas/Dado-1.jpg .. -6.jpg die faces with 1 to 6 pips, 256 x 256
//   texturas/flare.jpg            a radial glow on black, 256 x 256
//   texturas/cartel.jpg           the greeting poster, 512 x 512
//   fotos/*.jpg, fotos/viaje/*.jpg eleven landscape photos of mixed sizes and aspect ratios (see
//                                 kDefaultPhotos in MediaImages.cpp), numbered 01 to 11 in search order
// The bytes are the same on every run. Throws std::runtime_error naming the file when a folder or
// file cannot be written.
void WriteDefaultImages(const std::filesystem::path& mediaDir);
