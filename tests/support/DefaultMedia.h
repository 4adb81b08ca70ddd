// The default media tree, as make-media writes it, for tests that run the show or check its media.
#pragma once
#include <filesystem>

// Writes the textures, the photos, the module and saludo.txt below mediaRoot (the show's "media" folder, or any
// other root). Throws std::runtime_error naming the file that cannot be written.
void WriteDefaultMedia(const std::filesystem::path& mediaRoot);

// A temporary folder holding the default media/ tree, written on the first call and removed when the
// test program ends. Tests only read it.
const std::filesystem::path& DefaultMediaFolder();
