#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Tabs, each usually a navigation stack; only the selected tab's view is in the window.
class TabBarController : public ViewController {
 public:
  using Controllers = std::vector<std::shared_ptr<ViewController>>;

  TabBarController();
  ~TabBarController() override;

  const Controllers& viewControllers() const { return tabs_; }
  void setViewControllers(Controllers controllers);
  int selectedIndex() const { return selected_; }
  // Selects a tab in code (no delegate calls); an index out of range does nothing.
  void setSelectedIndex(int index);
  ViewController* selectedViewController() const;
  const std::shared_ptr<TabBar>& tabBar() const { return bar_; }

  // A user's tap on a tab: asks `shouldSelect`, selects, tells `didSelect`. Tapping the selected
  // tab again pops its navigation stack to the root.
  void tapTab(int index);
  void setShouldSelect(std::function<bool(ViewController&)> should) { shouldSelect_ = std::move(should); }
  void setDidSelect(std::function<void(ViewController&)> did) { didSelect_ = std::move(did); }

  // The bar hides while the selected stack holds a screen pushed with hidesBottomBarWhenPushed.
  void updateTabBarVisibility();

 protected:
  void loadView() override;
  std::vector<ViewController*> appearanceChildren() const override;

 private:
  void layout();
  void refreshItems();

  Controllers tabs_;
  int selected_ = -1;
  std::shared_ptr<TabBar> bar_;
  bool hiddenByPush_ = false;
  std::function<bool(ViewController&)> shouldSelect_;
  std::function<void(ViewController&)> didSelect_;
};

}  // namespace ui
