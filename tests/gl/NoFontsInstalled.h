// A system that knows no font at all, for the object's life: what the font lookup then finds (nothing).
// NoFontsInstalled.cpp points fontconfig at a configuration with no font folder (FONTCONFIG_FILE);
// NoFontsInstalled_win32.cpp maps this process's view of the machine's and the user's registry onto an
// empty key, so the registry's Fonts and FontSubstitutes hold nothing (RegOverridePredefKey).
#pragma once
#include <memory>

class NoFontsInstalled {
 public:
  NoFontsInstalled();
  ~NoFontsInstalled();
  NoFontsInstalled(const NoFontsInstalled&) = delete;
  NoFontsInstalled& operator=(const NoFontsInstalled&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
