// Which format loader a file name goes to.
#pragma once
#include <string>

enum class TextureKind { None, Bmp, Jpeg, Tga };

// Decided by the name's last four characters, ASCII letters compared without case: ".BMP", ".JPG" and
// ".TGA"; anything else (".jpeg", names of three characters or fewer) is None.
TextureKind TextureKindOf(const std::string& fileName);
