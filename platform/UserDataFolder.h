// Where the user's own program data lives (the folder that holds the user's card), and how --help names
// it. UserDataFolder.cpp (Linux, the XDG rules) and UserDataFolder_win32.cpp (Windows, %APPDATA%).
#pragma once
#include <functional>
#include <string>

namespace platform {

// One environment variable's value as UTF-8; empty when it is not set.
using EnvironmentReader = std::function<std::string(const char* name)>;

// This process's environment (Windows: read as UTF-16 and converted, so any character survives).
std::string EnvironmentVariable(const char* name);

// The user's data folder from the environment `read` gives; empty when the environment names none.
// Linux: $XDG_DATA_HOME when it is absolute (a relative value is ignored, as the XDG rules say), else
// $HOME/.local/share ("/home/ana/.local/share"); empty HOME: none.
// Windows: %APPDATA%, the roaming application data folder ("C:\Users\Ana\AppData\Roaming"); unset, empty
// or relative (not of the form "C:\..." or "\\server\share\..."): none.
std::string UserDataFolder(const EnvironmentReader& read);

// The folder `below` (a relative path with "/") inside the user's data folder as --help describes it:
// Linux "$XDG_DATA_HOME/BELOW (~/.local/share/BELOW when XDG_DATA_HOME is not set)",
// Windows "%APPDATA%\BELOW" with "\".
std::string UserDataFolderHelp(const std::string& below);

}  // namespace platform
