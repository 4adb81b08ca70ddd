// darorad-check FILE...: tells, for each image file, whether the show would load it and why not.
// Prints one line per file; exits 0 when every file would load, 1 otherwise (2 without files).
#include <cstdio>

#include "textures/TextureCheck.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  bool allOk = true;
  for (int i = 1; i < argc; ++i) {
    const TextureCheck check = CheckTextureFile(argv[i]);
    std::printf("%s\n", check.Line.c_str());
    allOk = allOk && check.Ok;
  }
  return allOk ? 0 : 1;
}
