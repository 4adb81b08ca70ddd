// FreeType's handle types, declared exactly as FreeType declares them, so that font/'s headers name them
// while only font/*.cpp include FreeType itself.
#pragma once

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
