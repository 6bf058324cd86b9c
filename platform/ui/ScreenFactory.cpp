/*
 * Keeps one process-wide table from a storyboard and identifier to the function that builds the
 * screen. Builders without arguments are wrapped on registration, so the table holds one kind of
 * function and both forms of instantiate end in the same lookup. The builder runs on each call,
 * and its result is not kept here.
 */
#include "platform/ui/ScreenFactory.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <map>
#include <utility>

namespace ui {

namespace {
// A local static is created on first use, so registering from another source file's static
// initialiser works whatever the order of initialisation.
std::map<std::pair<std::string, std::string>, ScreenFactory::ArgumentsBuilder>& registry() {
  static std::map<std::pair<std::string, std::string>, ScreenFactory::ArgumentsBuilder> table;
  return table;
}
}  // namespace

bool ScreenFactory::registerScreen(const std::string& storyboard, const std::string& identifier, Builder builder) {
  // An empty builder is passed on as null. Wrapped in the lambda it would look like a usable one,
  // pass the check and throw when called.
  if (!builder) return registerScreenWithArguments(storyboard, identifier, nullptr);
  return registerScreenWithArguments(storyboard, identifier,
                                     [builder = std::move(builder)](const nlohmann::json&) { return builder(); });
}

bool ScreenFactory::registerScreenWithArguments(const std::string& storyboard, const std::string& identifier,
                                                ArgumentsBuilder builder) {
  if (!builder) return false;
  // emplace leaves an existing entry untouched and reports that through `second`, so the first
  // registration stays in force.
  if (!registry().emplace(std::make_pair(storyboard, identifier), std::move(builder)).second) {
    qWarning() << "ui: screen" << identifier.c_str() << "in storyboard" << storyboard.c_str()
               << "is registered already; the second registration is refused";
    return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> ScreenFactory::registeredScreens() {
  std::vector<std::pair<std::string, std::string>> names;
  // The map sorts its keys by storyboard and then by identifier, which gives the list its order.
  for (const auto& entry : registry()) names.push_back(entry.first);
  return names;
}

void ScreenFactory::unregisterScreen(const std::string& storyboard, const std::string& identifier) {
  registry().erase({storyboard, identifier});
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
  if (it == registry().end()) {
    qWarning() << "ui: no screen" << identifier.c_str() << "in storyboard" << storyboard.c_str();
    return nullptr;
  }
  // A null screen can also come from the builder itself; it is passed on without a diagnostic.
  return it->second(arguments);
}

void ScreenFactory::unregisterAll() { registry().clear(); }

}  // namespace ui
