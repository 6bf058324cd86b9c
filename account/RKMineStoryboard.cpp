/*
 * Tells the screen factory how to build the tab's screens: registerScreens stores a maker function
 * for each storyboard and identifier pair, and a screen is built only when its maker runs. Screens
 * without input go through mineRegister; two others read JSON arguments and set them on the new
 * screen before returning it. Registration has to come before the first lookup of these
 * identifiers.
 */
#include "account/RKMineStoryboard.h"

#include "account/DLNAboutViewController.h"
#include "account/DLNEditNotifViewController.h"
#include "account/DLNEditPwdViewController.h"
#include "account/DLNFeedbackViewController.h"
#include "account/DLNMineViewController.h"
#include "account/DLNNotifDetailsViewController.h"
#include "account/DLNProtectAccountViewController.h"
#include "account/DLNQRCodeViewController.h"
#include "account/RKFriendViewController.h"
#include "account/RKLoveCardViewController.h"
#include "account/RKRealNameViewController.h"
#include "account/RKMineSettingsViewController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

#include <nlohmann/json.hpp>

namespace {

// The maker calls make_shared without arguments, so Screen needs a default constructor, and each
// run gives a new instance.
template <class Screen>
void mineRegister(const char* identifier) {
  ui::ScreenFactory::registerScreen(RKMineStoryboard::kStoryboard, identifier,
                                    [] { return std::make_shared<Screen>(); });
}

}  // namespace

void RKMineStoryboard::registerScreens() {
  // Registered directly, because mineRegister fixes the storyboard to kStoryboard and this screen
  // lies under the main one.
  ui::ScreenFactory::registerScreen(RKMainStoryboard::kStoryboard, "DLNMineViewController",
                                    [] { return std::make_shared<DLNMineViewController>(); });
  mineRegister<RKMineSettingsViewController>("RKMineSettingsViewController");
  mineRegister<DLNEditNotifViewController>("DLNEditNotifViewController");
  mineRegister<DLNAboutViewController>("DLNAboutViewController");
  mineRegister<DLNFeedbackViewController>("DLNFeedbackViewController");
  mineRegister<DLNProtectAccountViewController>("DLNProtectAccountViewController");
  mineRegister<RKFriendViewController>("RKFriendViewController");
  mineRegister<DLNQRCodeViewController>("DLNQRCodeViewController");
  mineRegister<DLNEditPwdViewController>("DLNEditPwdViewController");
  // The wallet gives its success block through setSuccess after instantiating.
  mineRegister<RKRealNameViewController>("RKRealNameViewController");
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, "RKLoveCardViewController", [](const Json& args) {
    auto screen = std::make_shared<RKLoveCardViewController>();
    // A missing or non-string activityUrl is tolerated: the setter is then not called.
    if (auto it = args.find("activityUrl"); it != args.end() && it->is_string()) {
      screen->setActivityUrl(it->get<std::string>());
    }
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, "DLNNotifDetailsViewController", [](const Json& args) {
    auto screen = std::make_shared<DLNNotifDetailsViewController>();
    std::vector<std::string> texts;
    if (auto it = args.find("dataAry"); it != args.end() && it->is_array()) {
      for (const auto& text : *it) {
        // Entries that are no strings are dropped and the rest keep their order: ["a", 5, "b"]
        // gives "a" and "b". A missing or non-array dataAry leaves the list empty.
        if (text.is_string()) texts.push_back(text.get<std::string>());
      }
    }
    screen->setDataAry(std::move(texts));
    return screen;
  });
}
