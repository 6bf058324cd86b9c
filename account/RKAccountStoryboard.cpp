/*
 * Registers factories that build the account screens on request, each call making a new screen.
 * Two take no arguments; the two editors unpack a JSON object into optional texts and typed lists
 * before the screen is returned. Arguments that are absent or of the wrong type are dropped rather
 * than reported, so a screen opens with whatever could be read.
 */
#include "account/RKAccountStoryboard.h"

#include "account/DLNEditInterestsViewController.h"
#include "account/DLNEditSalaryViewController.h"
#include "account/DLNMyInfoViewController.h"
#include "account/JMVGenderViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ScreenFactory.h"

#include <nlohmann/json.hpp>

namespace {

// A key that is absent, null or of another type gives nullopt: the number 3 isn't turned into "3",
// while an empty string is kept as a value.
std::optional<std::string> accountStoryboardText(const Json& arguments, const char* key) {
  auto it = arguments.find(key);
  if (it == arguments.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// The entries of a list argument that map into records; others are left out.
template <class R>
std::vector<std::shared_ptr<R>> accountStoryboardList(const Json& arguments, const char* key) {
  std::vector<std::shared_ptr<R>> list;
  auto it = arguments.find(key);
  if (it == arguments.end() || !it->is_array()) return list;
  for (const auto& value : *it) {
    // Order is kept, but positions can shift: if the second of three entries doesn't map, the
    // third becomes the second.
    if (auto record = foundation::Record::fromJson<R>(value)) list.push_back(record);
  }
  return list;
}

}  // namespace

void RKAccountStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(kStoryboard, kMyInfoIdentifier, [] {
    auto screen = std::make_shared<DLNMyInfoViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kWizardIdentifier, [] {
    auto screen = std::make_shared<JMVGenderViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kSalaryEditorIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<DLNEditSalaryViewController>();
    // Anything but an object counts as no arguments, which leaves both texts unset and the list
    // empty.
    const Json object = arguments.is_object() ? arguments : Json::object();
    screen->setSelectedStr(accountStoryboardText(object, "selectedStr"));
    screen->setSelectedId(accountStoryboardText(object, "selectedId"));
    screen->setSalaryArr(accountStoryboardList<RKSalarysModel>(object, "salaryArr"));
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kInterestChooserIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<DLNEditInterestsViewController>();
    const Json object = arguments.is_object() ? arguments : Json::object();
    screen->setSelectedStr(accountStoryboardText(object, "selectedStr"));
    screen->setInterestArr(accountStoryboardList<RKInterestsModel>(object, "interestArr"));
    return screen;
  });
}
