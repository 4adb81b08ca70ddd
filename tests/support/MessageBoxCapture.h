// Captures the message boxes shown while it lives, instead of showing them.
#pragma once
#include <vector>

#include "platform/MessageBox.h"

class MessageBoxCapture {
 public:
  MessageBoxCapture() {
    previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) { Boxes.push_back(r); });
  }
  ~MessageBoxCapture() { platform::SetMessageBoxHandler(previous_); }
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  std::vector<platform::MessageBoxRequest> Boxes;

 private:
  platform::MessageBoxHandler previous_;
};
