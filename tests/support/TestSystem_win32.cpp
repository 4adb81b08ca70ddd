#include "TestSystem.h"

#include <malloc.h>
#include <windows.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "platform/Utf16_win32.h"

const bool kOnWindows = true;

// _wputenv_s changes the C library's copies and the process's own environment, which SDL reads.
void SetEnvironment(const std::string& name, const std::string& value, bool replace) {
  const std::wstring wideName = platform::ToUtf16(name);
  if (!replace && _wgetenv(wideName.c_str())) return;
  _wputenv_s(wideName.c_str(), platform::ToUtf16(value).c_str());
}

void UnsetEnvironment(const std::string& name) { _wputenv_s(platform::ToUtf16(name).c_str(), L""); }

const char* const kCharacterDevice = "NUL";

size_t AllocatedBytes(void* block) { return _msize(block); }

// The folder inherits the user's own permissions from the temporary folder it is made in.
std::string MakeUniqueFolder(const std::string& prefix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = prefix;
    for (int i = 0; i < 6; ++i) path += kLetters[random() % (sizeof kLetters - 1)];
    if (CreateDirectoryW(platform::ToUtf16(path).c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a folder " + prefix + "XXXXXX");
}
