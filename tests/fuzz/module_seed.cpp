// module_seed FILE: writes the default media's tracker module, the module fuzzer's seed.
#include <cstdio>
#include <exception>

#include "tools/media/DefaultModule.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: module_seed FILE\n");
    return 2;
  }
  try {
    media::WriteDefaultModule(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "module_seed: %s\n", e.what());
    return 1;
  }
  return 0;
}
