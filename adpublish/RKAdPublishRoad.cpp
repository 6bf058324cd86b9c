/*
 * Returns from the publishing screens by searching the navigation stack for class names and
 * popping to an index next to the match. finish() passes to leave() while the mark is set, and
 * leave() writes "0" before it pops.
 */
#include "adpublish/RKAdPublishRoad.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKAppDelegate.h"

#include <optional>
#include <string>

namespace {

// A screen's class name without the namespaces it may lie in.
std::string adPublishRoadScreenName(const ui::ViewController& screen) {
  std::string name = screen.className();
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

bool RKAdPublishRoad::isFastSend() {
  return foundation::UserDefaults::standardUserDefaults().stringForKey(RKAppDelegate::kStoreIsFastSendKey) ==
         std::optional<std::string>("1");
}

void RKAdPublishRoad::leave(ui::NavigationController& navigation) {
  if (!isFastSend()) {
    navigation.popViewController(true);
    return;
  }
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject(RKAppDelegate::kStoreIsFastSendKey, "0");
  defaults.synchronize();
  const auto& stack = navigation.viewControllers();
  // Starts at 1, because the target is the screen below the match. With the terms screen at index
  // 2, index 1 ends on top.
  for (std::size_t i = 1; i < stack.size(); ++i) {
    if (adPublishRoadScreenName(*stack[i]) == kRegistrationTermsScreen) {
      navigation.popToIndex(i - 1, true);
      return;
    }
  }
  navigation.popViewController(true);
}

void RKAdPublishRoad::finish(ui::NavigationController& navigation, bool republished) {
  if (isFastSend()) return leave(navigation);
  const auto& stack = navigation.viewControllers();
  // The test comes before the decrement, so i runs from size - 1 down to 1 and i - 1 cannot wrap.
  for (std::size_t i = stack.size(); i-- > 1;) {
    if (adPublishRoadScreenName(*stack[i]) != kEditScreen) continue;
    std::size_t target = i - 1;
    // With home, template, editor, the editor is at 2 and target at 1; a new ad steps down to 0.
    if (!republished && target > 0 && adPublishRoadScreenName(*stack[target]) == kTemplateScreen) --target;
    navigation.popToIndex(target, true);
    return;
  }
  navigation.popViewController(true);
}
