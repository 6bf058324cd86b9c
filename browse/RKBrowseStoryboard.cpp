#include "browse/RKBrowseStoryboard.h"

#include "browse/RKHomeViewController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

void RKBrowseStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(RKHomeViewController::kStoryboard, RKHomeViewController::kIdentifier,
                                    [] { return std::make_shared<RKHomeViewController>(); });
  // The ad detail is pushed onto the feed's stack: until it is built, a titled screen of its own
  // (not a stack) stands in.
  if (!ui::ScreenFactory::hasScreen(kStoryboard, kAdDetailIdentifier)) {
    ui::ScreenFactory::registerScreen(kStoryboard, kAdDetailIdentifier,
                                      [] { return RKMainStoryboard::placeholderScreen("广告详情"); });
  }
}
