// Where the running program's file is, so data installed beside it can be found wherever it was put, and
// how a user starts the programs installed with it.
#pragma once
#include <string>

namespace platform {

// The absolute folder holding this process's executable (links resolved), e.g. "/usr/bin"; empty when
// the system does not tell (no /proc mounted). Windows: from GetModuleFileName, e.g. "C:\darorad\bin".
std::string ExecutableDirectory();

// The file name of the program `name` on this system: "name" on Linux, "name.exe" on Windows.
std::string ProgramFileName(const std::string& name);

// How a user starts `program`, installed beside the program in `executableDir`, from a command prompt.
// Linux: its name, as the package puts it on the PATH ("darorad-make-media"). Windows: its file beside the
// running program's, as an unzipped or installed folder is not on the PATH ("C:\darorad\darorad-make-media.exe",
// in double quotes when the path holds a space); its name alone when `executableDir` is empty.
std::string CompanionProgramCommand(const std::string& executableDir, const std::string& program);

// `text` as one argument of such a command: Linux as it is; Windows in double quotes when it holds a space.
std::string CommandArgument(const std::string& text);

}  // namespace platform
