#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>

class RKPaoMaView;

namespace ui {
class View;
}

// The notice strip of a tab's first screen: it waits behind the navigation bar and, while a
// notice from the service shows, sits below the bar with the list moved down under it.
class RKNoticeStrip {
 public:
  static constexpr double kHeight = 42;
  static constexpr double kAnimation = 0.75;

  struct Notice {
    std::string text;
    long seconds = 0;  // how long it shows; below 1 it stays until its close button
  };
  // The notice in a reply ("content", "viewSec"); none without a text.
  static std::optional<Notice> noticeIn(const Json& data);

  // Starts the strip (already filled) for `seconds` and slides it down into `root` over the top
  // of `list`; when the strip closes both slide back.
  static void slideIn(const std::shared_ptr<ui::View>& root, const std::shared_ptr<RKPaoMaView>& strip,
                      const std::shared_ptr<ui::View>& list, long seconds);

  RKNoticeStrip() = delete;
};
