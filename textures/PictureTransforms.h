// Whole-picture transforms applied at load time, before the mipmaps: turning a picture upright by its
// EXIF orientation, and cutting a photo to the shape it is shown in. Pure; any RGB or RGBA buffer.
#pragma once
#include <cstdint>

#include "textures/PixelBuffer.h"

namespace textures {

// The picture as it is meant to be seen, for an EXIF orientation (TIFF's meaning: which side of the
// picture the stored first row and first column lie along): 1 unchanged, 2 mirrored left to right,
// 3 turned half round, 4 mirrored top to bottom, 5 mirrored along the main diagonal, 6 turned a quarter
// clockwise, 7 mirrored along the other diagonal, 8 turned a quarter anticlockwise. 5 to 8 swap width
// and height. Any other value gives the picture unchanged.
PixelBuffer TurnUpright(const PixelBuffer& stored, int orientation);

// The largest centred part of the picture with the shape aspectWidth : aspectHeight; the picture itself
// when it already has that shape (to the pixel). An odd pixel left over is cut from the right or the top.
PixelBuffer CropToAspect(const PixelBuffer& picture, uint32_t aspectWidth, uint32_t aspectHeight);

// The width and height CropToAspect keeps of a width x height picture.
void AspectCropSize(uint32_t width, uint32_t height, uint32_t aspectWidth, uint32_t aspectHeight, uint32_t& keptWidth,
                    uint32_t& keptHeight);

}  // namespace textures
