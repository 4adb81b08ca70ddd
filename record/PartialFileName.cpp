/*
 * Makes the hidden names of unfinished recordings and recognises them again, both from the same
 * digit count and ending, so the two functions must change together.
 */
#include "record/PartialFileName.h"

#include <random>

#include "record/PartialFile.h"

namespace record {
namespace {

constexpr size_t kRandomDigits = 16;
constexpr const char* kEnding = ".partial";

std::string RandomDigits() {
  static std::random_device source;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  std::string digits;
  for (size_t i = 0; i < kRandomDigits; ++i) digits += "0123456789abcdef"[digit(source)];
  return digits;
}

}  // namespace

std::string NewPartialName(const std::string& folder, const std::string& stem) {
  return folder + "/." + stem + "." + RandomDigits() + kEnding;
}

bool IsPartialNameOf(const std::string& entry, const std::string& stem) {
  const std::string head = "." + stem + ".";
  const std::string ending = kEnding;
  // Checked first, because the offsets below rely on this exact length: for the stem "a.mp4" it is
  // 7 + 16 + 8 = 31 bytes.
  if (entry.size() != head.size() + kRandomDigits + ending.size()) return false;
  if (entry.compare(0, head.size(), head) != 0 || entry.compare(entry.size() - ending.size(), ending.size(), ending))
    return false;
  // Only lower-case hex is accepted, as RandomDigits writes no other.
  for (size_t i = head.size(); i < head.size() + kRandomDigits; ++i)
    if (!((entry[i] >= '0' && entry[i] <= '9') || (entry[i] >= 'a' && entry[i] <= 'f'))) return false;
  return true;
}

}  // namespace record
