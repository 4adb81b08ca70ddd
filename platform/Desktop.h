// The desktop's rectangle in pixels: the bounds of the display that holds the main window.
#pragma once
#include <functional>

namespace platform {

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The display bounds of the main window's display (the first display when there is no window yet);
// an empty rectangle when no video subsystem runs.
Rect GetDesktopRect();

using DesktopRectSource = std::function<Rect()>;

// Replaces where the rectangle comes from (tests without a display); empty restores the display's.
DesktopRectSource SetDesktopRectSource(DesktopRectSource source);

// The display index whose bounds GetDesktopRect reports; the window layer keeps it current.
void SetDesktopDisplayIndex(int index);

}  // namespace platform
