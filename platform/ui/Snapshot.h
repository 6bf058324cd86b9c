#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <string>

namespace ui {

// Pictures of what views show (a view with its subviews, or a whole window).
class Snapshot {
 public:
  // Lays the view out, then draws it as it is now.
  static Image of(View& view);
  // Saves the picture as PNG; false when the file cannot be written.
  static bool save(View& view, const std::string& path);
};

}  // namespace ui
