#pragma once

#include "platform/ui/ViewController.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Stands in for storyboards: a storyboard name and a controller identifier name a function that
// builds the screen. Subsystems register their screens at start-up.
//
// A screen of one subsystem opened by another takes what it needs (an id, a record) as arguments:
// a JSON object its builder reads, since the opener cannot name the screen's class.
class ScreenFactory {
 public:
  using Builder = std::function<std::shared_ptr<ViewController>()>;
  using ArgumentsBuilder = std::function<std::shared_ptr<ViewController>(const nlohmann::json& arguments)>;

  // One screen per pair of names: a second registration under the same names is refused (false,
  // and a diagnostic), so that no early stand-in hides the real screen or the other way round.
  // An empty builder registers nothing.
  static bool registerScreen(const std::string& storyboard, const std::string& identifier, Builder builder);
  static bool registerScreenWithArguments(const std::string& storyboard, const std::string& identifier,
                                          ArgumentsBuilder builder);
  static bool hasScreen(const std::string& storyboard, const std::string& identifier);
  // Every registered pair of names (storyboard, identifier), in order.
  static std::vector<std::pair<std::string, std::string>> registeredScreens();
  // Takes one registration back, so that the names can be registered anew (a test that puts a
  // recorder in place of a screen).
  static void unregisterScreen(const std::string& storyboard, const std::string& identifier);
  // A new screen; null (and a diagnostic) when nothing is registered under the names. A builder
  // without arguments ignores them; one with arguments gets an empty object from the first form.
  static std::shared_ptr<ViewController> instantiate(const std::string& storyboard, const std::string& identifier);
  static std::shared_ptr<ViewController> instantiate(const std::string& storyboard, const std::string& identifier,
                                                     const nlohmann::json& arguments);
  static void unregisterAll();
};

}  // namespace ui
