#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

// An item of the navigation bar: a custom view, or a title or picture made into a button here.
class BarButtonItem {
 public:
  explicit BarButtonItem(std::shared_ptr<View> customView);
  BarButtonItem(const std::string& title, std::function<void()> action);
  BarButtonItem(const Image& image, std::function<void()> action);

  // The view the bar shows: the custom view, or the button made for a title or picture.
  const std::shared_ptr<View>& customView() const { return view_; }
  bool isCustom() const { return custom_; }
  const std::string& title() const { return title_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isEnabled() const;
  void setEnabled(bool enabled);
  // A left item that is the screen's own back arrow (a picture of its own, a handler that may ask
  // first): the bar's back, which the desktop's Alt+Left presses.
  bool goesBack() const { return goesBack_; }
  void setGoesBack(bool goesBack) { goesBack_ = goesBack; }

 private:
  std::shared_ptr<View> view_;
  bool custom_ = true;
  std::string title_;
  int tag_ = 0;
  bool enabled_ = true;
  bool goesBack_ = false;
};

}  // namespace ui
