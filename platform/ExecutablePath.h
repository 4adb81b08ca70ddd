// Where the running program's file is, so data installed beside it can be found wherever it was put.
#pragma once
#include <string>

namespace platform {

// The absolute folder holding this process's executable (links resolved), e.g. "/usr/bin"; empty when
// the system does not tell (no /proc mounted). Windows: from GetModuleFileName, e.g. "C:\darorad\bin".
std::string ExecutableDirectory();

}  // namespace platform
