#include "platform/ui/ScreenFactory.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

namespace ui {

namespace {
std::map<std::pair<std::string, std::string>, ScreenFactory::ArgumentsBuilder>& registry() {
  static std::map<std::pair<std::string, std::string>, ScreenFactory::ArgumentsBuilder> table;
  return table;
}
}  // namespace

void ScreenFactory::registerScreen(const std::string& storyboard, const std::string& identifier, Builder builder) {
  if (!builder) {
    registry()[{storyboard, identifier}] = nullptr;
    return;
  }
  registry()[{storyboard, identifier}] = [builder = std::move(builder)](const nlohmann::json&) { return builder(); };
}

void ScreenFactory::registerScreenWithArguments(const std::string& storyboard, const std::string& identifier,
                                                ArgumentsBuilder builder) {
  registry()[{storyboard, identifier}] = std::move(builder);
}

bool ScreenFactory::hasScreen(const std::string& storyboard, const std::string& identifier) {
  return registry().count({storyboard, identifier}) > 0;
}

std::shared_ptr<ViewController> ScreenFactory::instantiate(const std::string& storyboard,
                                                           const std::string& identifier) {
  return instantiate(storyboard, identifier, nlohmann::json::object());
}

std::shared_ptr<ViewController> ScreenFactory::instantiate(const std::string& storyboard,
                                                           const std::string& identifier,
                                                           const nlohmann::json& arguments) {
  auto it = registry().find({storyboard, identifier});
  if (it == registry().end() || !it->second) {
    qWarning() << "ui: no screen" << identifier.c_str() << "in storyboard" << storyboard.c_str();
    return nullptr;
  }
  return it->second(arguments);
}

void ScreenFactory::unregisterAll() { registry().clear(); }

}  // namespace ui
