// Modal message boxes with no owner window and an OK button.
//
// Texts are UTF-8. A text that is not valid UTF-8 is taken as Windows-1252 (the code page of the show's
// own texts), so every byte string shows as readable characters.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

enum class MessageIcon { None, Error };

struct MessageBoxRequest {
  std::string Text;     // as the caller passed it
  std::string Caption;  // as the caller passed it
  MessageIcon Icon = MessageIcon::None;
};

// Shows the box and returns when the user dismissed it. Without a display the text goes to standard error.
void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon = MessageIcon::None);

using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;

// Replaces how boxes are shown (tests capture them instead); an empty handler restores the real box.
// Returns the previous handler.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The text as UTF-8: unchanged when it is valid UTF-8, otherwise converted from Windows-1252.
std::string ToDisplayText(const std::string& text);

// Box texts are shown with no line longer than this many characters: a box as wide as a very long line
// cannot be made (X refuses windows and pixmaps that wide).
constexpr size_t kBoxLineChars = 100;

// The UTF-8 text with every line longer than maxChars characters broken into lines of at most maxChars:
// after the last path separator ('/' or '\\') that fits, else at the last space that fits (the space
// dropped), else after maxChars characters. A character's bytes are never parted.
std::string BreakLongLines(const std::string& text, size_t maxChars = kBoxLineChars);

// Number of real boxes shown so far. The event loop uses it to tell focus changes caused by our own
// boxes from those caused by other applications.
unsigned MessageBoxesShown();

}  // namespace platform
