// The request darorad-box reads: three netstrings (BoxHelper.h).
#include "platform/BoxHelper.h"

#include <utility>

namespace platform {
namespace {

constexpr const char* kErrorIcon = "error";

// The length counts bytes and comes first, so a field may itself hold ':' or ','. "error" becomes
// "5:error," and an empty field "0:,".
void AppendNetstring(std::string& out, const std::string& field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
  out += ',';
}

// Reads the netstring at `at` into `field` and moves `at` past it.
BoxRequestRead ReadNetstring(const std::string& bytes, size_t& at, std::string& field) {
  constexpr size_t kMaxDigits = 8;  // kBoxRequestFieldBytes has eight
  size_t length = 0, digits = 0;
  for (; at + digits < bytes.size() && bytes[at + digits] != ':'; ++digits) {
    const char c = bytes[at + digits];
    // A ninth digit is refused before it is added, so length stays at or below 99999999 and cannot
    // overflow.
    if (c < '0' || c > '9' || digits == kMaxDigits) return BoxRequestRead::Malformed;
    length = length * 10 + size_t(c - '0');
  }
  if (at + digits == bytes.size()) return BoxRequestRead::Incomplete;
  if (digits == 0 || length > kBoxRequestFieldBytes) return BoxRequestRead::Malformed;
  const size_t start = at + digits + 1;
  // The ':' was found inside bytes, so start is at most bytes.size() and the subtraction cannot
  // wrap. The extra 1 is the closing comma: "5:error" has 5 bytes left where 6 are needed, so it
  // is Incomplete.
  if (bytes.size() - start < length + 1) return BoxRequestRead::Incomplete;
  if (bytes[start + length] != ',') return BoxRequestRead::Malformed;
  field.assign(bytes, start, length);
  at = start + length + 1;
  return BoxRequestRead::Complete;
}

}  // namespace

std::string EncodeBoxRequest(const MessageBoxRequest& request) {
  std::string out;
  out.reserve(request.Caption.size() + request.Text.size() + 32);
  AppendNetstring(out, request.Icon == MessageIcon::Error ? kErrorIcon : "");
  AppendNetstring(out, request.Caption);
  AppendNetstring(out, request.Text);
  return out;
}

BoxRequestRead DecodeBoxRequest(const std::string& bytes, MessageBoxRequest& request) {
  std::string icon, caption, text;
  size_t at = 0;
  // The order must match the one EncodeBoxRequest writes, as the fields carry no names.
  for (std::string* field : {&icon, &caption, &text})
    if (const BoxRequestRead read = ReadNetstring(bytes, at, *field); read != BoxRequestRead::Complete) return read;
  if (!icon.empty() && icon != kErrorIcon) return BoxRequestRead::Malformed;
  request.Icon = icon.empty() ? MessageIcon::None : MessageIcon::Error;
  // The request is changed only after all three fields were read and the icon accepted, so an
  // Incomplete or Malformed result leaves it as it was.
  request.Caption = std::move(caption);
  request.Text = std::move(text);
  return BoxRequestRead::Complete;
}

}  // namespace platform
