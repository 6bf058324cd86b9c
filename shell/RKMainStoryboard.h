#pragma once

#include "platform/ui/TabBarController.h"

#include <array>
#include <memory>
#include <string>

// The main tab bar, screen "RKMain" of the storyboard "RKMain": four tabs, each a navigation
// stack. The wallet is tab 2 and "mine" tab 3; the login check relies on both. Each tab's first
// screen registers itself in the screen factory under ("RKMain", its identifier); a tab whose
// screen is not registered shows a base screen with the tab's title and nothing else.
class RKMainStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKMain";
  static constexpr const char* kTabBarIdentifier = "RKMain";
  static constexpr const char* kSelectedTint = "#e3383e";

  struct Tab {
    const char* identifier;  // the first screen's identifier in the storyboard
    const char* title;
    const char* image;          // the bundle's picture for the tab at rest
    const char* selectedImage;  // and selected
  };
  static constexpr std::array<Tab, 4> kTabs{{
      {"RKHomeViewController", "首页", "ic_home_nor", "ic_home_pressed"},
      {"RKShopMallViewController", "商城", "ic_store_nor", "ic_store_pressed"},
      {"RKTreasureViewController", "钱包", "ic_wallet_nor", "ic_wallet_pressed"},
      {"DLNMineViewController", "我的", "ic_my_nor", "ic_my_pressed"},
  }};

  // Registers the tab bar under ("RKMain", "RKMain").
  static void registerScreens();
  // A new tab bar with the tabs' current screens, the first tab selected.
  static std::shared_ptr<ui::TabBarController> instantiateTabBar();
  // A base screen with a title and nothing else.
  static std::shared_ptr<ui::ViewController> placeholderScreen(const std::string& title);

  RKMainStoryboard() = delete;
};
