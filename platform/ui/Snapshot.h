#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>

namespace ui {

// Pictures of what views show (a view with its subviews, or a whole window).
class Snapshot {
 public:
  // Lays the view out, then draws it as it is now.
  static Image of(View& view);
  // Saves the picture as PNG; false when the file cannot be written.
  static bool save(View& view, const std::string& path);

  // Runs `then` on the main queue once the screen has settled: no request or picture download in
  // flight, no animation running and no layout pending, for a quarter of a second in a row; or
  // after `limit` seconds, whichever comes first.
  static void whenSettled(std::function<void()> then, double limit = 10.0);
};

}  // namespace ui
