/*
 * Replaces FONTCONFIG_FILE for the object's life; the old value is saved before it is overwritten.
 */
#include "NoFontsInstalled.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "TempDir.h"
#include "TestSystem.h"

struct NoFontsInstalled::State {
  TempDir dir;
  // Holds no value if the variable was unset, so the destructor knows to unset it again.
  std::optional<std::string> previous;
};

NoFontsInstalled::NoFontsInstalled() : state_(std::make_unique<State>()) {
  if (const char* previous = std::getenv("FONTCONFIG_FILE")) state_->previous = previous;
  SetEnvironment("FONTCONFIG_FILE", state_->dir.Write("fonts.conf", std::string("<fontconfig></fontconfig>\n")));
}

NoFontsInstalled::~NoFontsInstalled() {
  if (state_->previous) SetEnvironment("FONTCONFIG_FILE", *state_->previous);
  else UnsetEnvironment("FONTCONFIG_FILE");
}
