// The user's data folder from the environment: the XDG rules on Linux, %APPDATA% on Windows.
#include "platform/UserDataFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestSystem.h"

namespace {

using Environment = std::map<std::string, std::string>;

// Stands in for the real environment, so cases don't affect each other or depend on the machine.
// An unset name yields an empty string, which means the function can't tell unset from empty and
// has to treat both alike.
std::string FolderFor(const Environment& environment) {
  return platform::UserDataFolder([&](const char* name) {
    const auto it = environment.find(name);
    return it == environment.end() ? std::string() : it->second;
  });
}

// An empty `expected` means that no folder could be determined.
struct Case {
  const char* what;
  Environment environment;
  std::string expected;
};

}  // namespace

// An absolute XDG_DATA_HOME is returned as it is; otherwise /.local/share is appended to HOME.
TEST(UserDataFolder, XdgRulesOnLinux) {
  if (kOnWindows) GTEST_SKIP() << "Windows names the folder through %APPDATA%, not the XDG variables";
  const Case cases[] = {
      {"HOME's .local/share by default", {{"HOME", "/home/ana"}}, "/home/ana/.local/share"},
      {"XDG_DATA_HOME replaces it", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ana"}}, "/data"},
      {"XDG_DATA_HOME without HOME", {{"XDG_DATA_HOME", "/data"}}, "/data"},
      {"a relative XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/ana"}},
       "/home/ana/.local/share"},
      {"an empty XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share"},
      {"neither: none", {{"XDG_DATA_HOME", "rel"}}, ""},
      {"APPDATA means nothing here", {{"APPDATA", "/data"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderFor(c.environment), c.expected) << c.what;
}

// A path must be fully qualified, by drive and root or by a network share: "C:AppData" lacks the
// root and "\Users" lacks the drive, so both would depend on the current directory.
TEST(UserDataFolder, AppDataOnWindows) {
  if (!kOnWindows) GTEST_SKIP() << "Linux follows the XDG rules (XdgRulesOnLinux)";
  const Case cases[] = {
      {"APPDATA as it is", {{"APPDATA", "C:\\Users\\Ana\\AppData\\Roaming"}}, "C:\\Users\\Ana\\AppData\\Roaming"},
      {"a network profile", {{"APPDATA", "\\\\server\\profiles\\ana"}}, "\\\\server\\profiles\\ana"},
      {"unset: none, whatever the XDG variables say", {{"XDG_DATA_HOME", "C:\\data"}, {"HOME", "C:\\Users\\Ana"}}, ""},
      {"empty: none", {{"APPDATA", ""}}, ""},
      {"relative: none", {{"APPDATA", "AppData\\Roaming"}}, ""},
      {"relative to a drive's working folder: none", {{"APPDATA", "C:AppData\\Roaming"}}, ""},
      {"without a drive: none", {{"APPDATA", "\\Users\\Ana\\AppData\\Roaming"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderFor(c.environment), c.expected) << c.what;
}

// The process's own environment read back as the UTF-8 it was set as; an unset variable reads empty.
TEST(UserDataFolder, EnvironmentVariableKeepsEveryCharacter) {
  // No single-byte code page holds all of these characters, so a conversion through one would lose
  // some and fail the comparison.
  const std::string value = kOnWindows ? "C:\\Users\\Mamá Łucja\\AppData\\Roaming 東京" : "/home/mamá/łucja 東京";
  SetEnvironment("DARORAD_TEST_FOLDER", value);
  EXPECT_EQ(platform::EnvironmentVariable("DARORAD_TEST_FOLDER"), value);
  // Checks the unset case and also cleans up, since the variable belongs to the whole test
  // process.
  UnsetEnvironment("DARORAD_TEST_FOLDER");
  EXPECT_EQ(platform::EnvironmentVariable("DARORAD_TEST_FOLDER"), "");
}
