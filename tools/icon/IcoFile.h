// The Windows icon file (.ico): one file holding the same picture at several sizes, which the system
// picks from for each place it shows the icon. Pictures up to 64 pixels are stored as 32-bit bitmaps
// (every Windows reads those), larger ones as PNG files (as Windows has stored its 256-pixel icons since
// Vista), each with its straight alpha.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/icon/IconPicture.h"

namespace icon {

// The icon file's bytes; `pictures` are square, 1 to 256 pixels, each size at most once, in the order the
// file lists them. Throws std::invalid_argument on a picture outside that, std::runtime_error when
// libpng fails.
std::vector<uint8_t> EncodeIco(const std::vector<RgbaPicture>& pictures);

}  // namespace icon
