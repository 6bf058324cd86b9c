#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

// Stands in for storyboards: a storyboard name and a controller identifier name a function that
// builds the screen. Subsystems register their screens at start-up.
class ScreenFactory {
 public:
  using Builder = std::function<std::shared_ptr<ViewController>()>;

  // A later registration under the same names replaces the earlier one.
  static void registerScreen(const std::string& storyboard, const std::string& identifier, Builder builder);
  static bool hasScreen(const std::string& storyboard, const std::string& identifier);
  // A new screen; null (and a diagnostic) when nothing is registered under the names.
  static std::shared_ptr<ViewController> instantiate(const std::string& storyboard, const std::string& identifier);
  static void unregisterAll();
};

}  // namespace ui
