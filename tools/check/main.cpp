// darorad-check [FILE...]: tells whether the show would load its media, and why not.
// With files: the memory budget line, then one line per image file. Without: the whole ./media tree as start-up loads it (textures,
// the photo search, the module). Exits 0 when everything would load, 1 otherwise.
#include <iostream>

#include "textures/TextureCheck.h"
#include "tools/check/MediaCheck.h"

int main(int argc, char** argv) {
  if (argc < 2) return CheckMediaTree(std::cout) ? 0 : 1;
  std::cout << BudgetLine();
  bool allOk = true;
  for (int i = 1; i < argc; ++i) {
    const TextureCheck check = CheckTextureFile(argv[i]);
    std::cout << check.Line << "\n";
    allOk = allOk && check.Ok;
  }
  return allOk ? 0 : 1;
}
