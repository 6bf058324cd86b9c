/*
 * Each setter stores its value and then notifies the observer, so a bar showing the item rebuilds
 * at once; the `animated` arguments have no effect.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(const std::string& title) {
  title_ = title;
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  left_.clear();
  // Null leaves the left side empty, which lets the bar's own back button show again.
  if (item) left_.push_back(std::move(item));
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  right_.clear();
  if (item) right_.push_back(std::move(item));
  changed();
}

void NavigationItem::setLeftBarButtonItems(Items items, bool) {
  // Nulls are dropped because the bar calls through each item without a check.
  std::erase(items, nullptr);
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItems(Items items, bool) {
  std::erase(items, nullptr);
  right_ = std::move(items);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBack_ = hides;
  changed();
}

void NavigationItem::setBackButtonTitle(const std::string& title) {
  backTitle_ = title;
  changed();
}

}  // namespace ui
