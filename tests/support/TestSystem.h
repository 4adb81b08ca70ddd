// What tests need from the system where Linux and Windows differ: TestSystem.cpp and TestSystem_win32.cpp.
#pragma once
#include <cstddef>
#include <string>

// Whether the tests run on Windows, for a case whose contract is another system's (it skips, saying why)
// and for samples in the system's own form ("C:\Users\Ana" where Linux has "/home/ana").
extern const bool kOnWindows;

// Sets `name` in the process's environment, for the libraries that read it (SDL, Mesa, fontconfig); an
// existing value stays when `replace` is false. The value is UTF-8; Windows stores it as UTF-16.
void SetEnvironment(const std::string& name, const std::string& value, bool replace = true);
void UnsetEnvironment(const std::string& name);

// A character device every system has, which no reader of regular files may take: "/dev/null", "NUL".
extern const char* const kCharacterDevice;

// The bytes the C library's heap holds for a block std::malloc returned (at least the size asked for).
size_t AllocatedBytes(void* block);

// Creates a new folder named `prefix` followed by six characters that make it unique (mkdtemp's
// "XXXXXX"), readable and writable by the user only; returns its path. Throws std::runtime_error.
std::string MakeUniqueFolder(const std::string& prefix);
