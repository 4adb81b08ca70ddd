// The hidden names PartialFile gives unfinished recordings, on every system:
// "<folder>/.<stem>.<16 random hex digits>.partial".
#pragma once
#include <cstddef>
#include <string>

namespace record {

// The hidden name is the final name's last part and 26 more bytes; a longer last part is cut to this many
// bytes so that the hidden name stays within the 255 bytes a file name may have.
constexpr size_t kMaxPartialStem = 200;

// A new hidden name for a final file whose (cut) last name part is `stem`, in `folder`.
std::string NewPartialName(const std::string& folder, const std::string& stem);

}  // namespace record
