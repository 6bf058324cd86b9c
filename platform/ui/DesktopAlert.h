#pragma once

#include <string>

namespace ui {

// A message in a box of the desktop's own, over the key window when there is one: for what the
// program says when it cannot go on, which its screens may not be there to show. Returns once
// the user has closed it: its one button (by mouse, Enter or Escape), or the box's own close.
// A `path` (a file the message names) follows the message on a line of its own, and the box is
// made wide enough to show it whole, as far as the screen allows.
void showDesktopAlert(const std::string& title, const std::string& message, const std::string& path = {});

}  // namespace ui
