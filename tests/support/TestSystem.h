// What tests need from the system where Linux and Windows differ: TestSystem.cpp and TestSystem_win32.cpp.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Heap bytes in use: the C library allocator's own count (AddressSanitizer's under it, whose quarantine
// would hide frees from the resident size). Linux: mallinfo2; Windows: the C runtime heap's blocks in use.
size_t HeapBytesInUse();

// The process's resident memory in bytes (Linux /proc/self/statm, Windows the working set); 0 when the
// system does not tell.
size_t ResidentBytes();

// Creates a new folder named `prefix` followed by six characters that make it unique (mkdtemp's
// "XXXXXX"), readable and writable by the user only; returns its path. Throws std::runtime_error.
std::string MakeUniqueFolder(const std::string& prefix);

// What a program run by RunProgram did: its exit status (-1 when it did not exit normally) and what it
// wrote to standard output and standard error.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Runs `program` (a path) with `arguments`, each passed as one argument whatever it holds, in the folder
// `folder`, with this process's environment changed by `environment` (a value sets the variable, nullopt
// removes it), and waits for it. Paths and texts are UTF-8. Throws std::runtime_error when it cannot start.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder,
                      const std::vector<std::pair<std::string, std::optional<std::string>>>& environment = {});
