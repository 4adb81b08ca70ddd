// A library of the program's own that it loads while it runs rather than at its start, so that what only
// one feature needs (the recorder's encoders, with their hundred-odd libraries) costs a start without
// that feature nothing. A loaded library stays for the rest of the process: the libraries it brings may
// keep threads and exit handlers that unloading would cut off.
#pragma once
#include <string>

namespace platform {

// The file name of the program's library `name`: "name.so" on Linux, "name.dll" on Windows.
std::string SharedModuleFileName(const std::string& name);

// Loads the library at `path` (absolute, UTF-8) with what it needs (on Windows looked for in its own
// folder first) and returns the address of its exported function `symbol`; nullptr with `error` saying
// why when the library or the function cannot be had. Loading a library again gives the same one.
void* LoadSharedModuleSymbol(const std::string& path, const char* symbol, std::string& error);

}  // namespace platform
