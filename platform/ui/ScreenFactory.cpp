#include "platform/ui/ScreenFactory.h"

#include <QDebug>

#include <map>
#include <utility>

namespace ui {

namespace {
std::map<std::pair<std::string, std::string>, ScreenFactory::Builder>& registry() {
  static std::map<std::pair<std::string, std::string>, ScreenFactory::Builder> table;
  return table;
}
}  // namespace

void ScreenFactory::registerScreen(const std::string& storyboard, const std::string& identifier, Builder builder) {
  registry()[{storyboard, identifier}] = std::move(builder);
}

bool ScreenFactory::hasScreen(const std::string& storyboard, const std::string& identifier) {
  return registry().count({storyboard, identifier}) > 0;
}

std::shared_ptr<ViewController> ScreenFactory::instantiate(const std::string& storyboard,
                                                           const std::string& identifier) {
  auto it = registry().find({storyboard, identifier});
  if (it == registry().end() || !it->second) {
    qWarning() << "ui: no screen" << identifier.c_str() << "in storyboard" << storyboard.c_str();
    return nullptr;
  }
  return it->second();
}

void ScreenFactory::unregisterAll() { registry().clear(); }

}  // namespace ui
