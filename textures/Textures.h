// The texture loaders: BMP, JPEG and TGA files into mipmapped OpenGL textures, chosen by the file
// name's ending. Decoders (pure, thread-safe) and the GL upload are separate; the Load* functions
// compose them on the UI thread.
#pragma once
#include "textures/BmpDecoder.h"
#include "textures/ByteSource.h"
#include "textures/JpegDecoder.h"
#include "textures/MipmapChain.h"
#include "textures/MipmapUpload.h"
#include "textures/PixelBuffer.h"
#include "textures/PixelOps.h"
#include "textures/TextureBuilder.h"
#include "textures/TextureCheck.h"
#include "textures/TextureKind.h"
#include "textures/TextureLoader.h"
#include "textures/TgaDecoder.h"
