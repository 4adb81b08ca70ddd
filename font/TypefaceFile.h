// The file of an installed font: fontconfig's best match on Linux, the registry's font list on Windows.
#pragma once
#include <string>

namespace font {

// The file of the installed font that best matches a pattern such as "Arial:bold" (a family, then
// ":bold" for the bold face).
// Linux: fontconfig's match in the system's configuration (or the one FONTCONFIG_FILE names); empty when
// that configuration knows no font at all.
// Windows: the family is first replaced as the registry's FontSubstitutes say (where wine's prefix maps
// Arial to Liberation Sans), then the face is looked up among the registry's installed fonts (the
// machine's, then the user's); the file's absolute path, empty when the face is not installed.
std::string FindTypefaceFile(const std::string& pattern);

}  // namespace font
