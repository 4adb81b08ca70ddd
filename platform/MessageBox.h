// Modal message boxes with no owner window and an OK button.
//
// Texts are UTF-8. A text that is not valid UTF-8 is taken as Windows-1252 (the code page of the show's
// own texts), so every byte string shows as readable characters.
#pragma once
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

// Number of real boxes shown so far. The event loop uses it to tell focus changes caused by our own
// boxes from those caused by other applications.
unsigned MessageBoxesShown();

}  // namespace platform
