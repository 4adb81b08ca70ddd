// Checking a music file by its content, as the show's player would take it.
#pragma once
#include <string>

struct ModuleCheck {
  bool Ok = false;     // libopenmpt plays it
  std::string Line;    // "OK <format>, N s before it loops", or why it would not play
};

// Reads the file and opens it with libopenmpt, whatever its name. Thread-safe.
ModuleCheck CheckModuleFile(const std::string& fileName);

// Whether the file's first bytes look like a module libopenmpt plays (its header probe), so a file given
// by name can be told from a picture without trusting its ending.
bool LooksLikeModule(const std::string& fileName);

// Whether the name ends in a module format's ending libopenmpt knows (.it, .xm, .mod, .s3m...), so a
// file named as music is checked as music even when its content is not.
bool HasModuleEnding(const std::string& fileName);
