#include "TestSystem.h"

#include <malloc.h>

#include <cstdlib>
#include <stdexcept>

const bool kOnWindows = false;

void SetEnvironment(const std::string& name, const std::string& value, bool replace) {
  setenv(name.c_str(), value.c_str(), replace ? 1 : 0);
}

void UnsetEnvironment(const std::string& name) { unsetenv(name.c_str()); }

const char* const kCharacterDevice = "/dev/null";

size_t AllocatedBytes(void* block) { return malloc_usable_size(block); }

std::string MakeUniqueFolder(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
