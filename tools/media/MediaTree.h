// The whole default media tree, as make-media writes it.
#pragma once
#include <filesystem>

namespace media {

// Writes the textures, the photos, the module and the greeting lines (saludo.txt, the designed thirteen)
// below mediaRoot, making the folders; files there of the same names are written over, others stay.
// Throws std::runtime_error naming the file that cannot be written.
void WriteDefaultMediaTree(const std::filesystem::path& mediaRoot);

}  // namespace media
