#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// What a screen shows in the navigation bar while it is on top: title or title view, items on
// the left and right, and whether the back button shows.
class NavigationItem {
 public:
  using Items = std::vector<std::shared_ptr<BarButtonItem>>;

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);

  // The first of the left (right) items; setting one replaces them all.
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  // Left items run from the left edge inwards, right items from the right edge inwards.
  const Items& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(Items items, bool animated = false);
  const Items& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(Items items, bool animated = false);

  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool hides, bool animated = false);
  // The title the next screen's back button shows for this screen (empty: this screen's title).
  const std::string& backButtonTitle() const { return backTitle_; }
  void setBackButtonTitle(const std::string& title);

  // The bar showing this item listens here.
  void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  void changed() {
    if (observer_) observer_();
  }
  std::string title_;
  std::shared_ptr<View> titleView_;
  Items left_;
  Items right_;
  bool hidesBack_ = false;
  std::string backTitle_;
  std::function<void()> observer_;
};

}  // namespace ui
