#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// How the "mine" screens open the screens they lead to: pushed on the opener's navigation stack
// with the tab bar hidden. Screens of other areas come from the screen factory; a navigation
// stack registered there (a titled placeholder) gives up its first screen, which is pushed.
class RKMineRouter {
 public:
  // The pushed screen; null when nothing is registered under the names or the opener has no
  // navigation stack.
  static std::shared_ptr<ui::ViewController> push(ui::ViewController& from, const std::string& storyboard,
                                                  const std::string& identifier,
                                                  const Json& arguments = Json::object());
  static void push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen);

  RKMineRouter() = delete;
};
