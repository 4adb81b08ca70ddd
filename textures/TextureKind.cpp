#include "textures/TextureKind.h"

TextureKind TextureKindOf(const std::string& fileName) {
  std::string ending = fileName.size() < 4 ? fileName : fileName.substr(fileName.size() - 4);
  for (char& c : ending)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (ending == ".BMP") return TextureKind::Bmp;
  if (ending == ".JPG") return TextureKind::Jpeg;
  if (ending == ".TGA") return TextureKind::Tga;
  return TextureKind::None;
}
