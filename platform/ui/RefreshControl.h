#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

// Pull-to-refresh above a list: a round icon that shows as the list is pulled down past its top.
// Letting go when pulled down by `triggerDistance` or more starts refreshing and runs the action;
// the list's owner stops it with endRefreshing.
class RefreshControl : public View {
 public:
  // Attaches a control to `scrollView` (it follows the scroll view's dragging on its own).
  static std::shared_ptr<RefreshControl> attach(const std::shared_ptr<ScrollView>& scrollView,
                                                std::function<void()> action);
  ~RefreshControl() override;

  void setImage(const Image& image);
  void setIconBorderColor(const Color& color);
  // Icon size (default 40 x 40).
  void setIconSize(Size size);
  // Moves the icon's centre from where the control places it (centred, 30 points above the top of
  // the content).
  void setCenterOffset(Point offset);
  double triggerDistance() const { return trigger_; }
  void setTriggerDistance(double distance) { trigger_ = distance; }

  bool isRefreshing() const { return refreshing_; }
  // Shows the icon spinning; runs no action.
  void beginRefreshing();
  void endRefreshing();
  // Takes the control off its scroll view (it no longer follows the dragging).
  void detach();

  const std::shared_ptr<ImageView>& iconView() const { return icon_; }
  void layoutSubviews() override;

 private:
  RefreshControl() = default;
  void follow(ScrollEvent event);
  void update();

  std::weak_ptr<ScrollView> scrollView_;
  int observer_ = 0;
  std::function<void()> action_;
  std::shared_ptr<ImageView> icon_;
  Size iconSize_{40, 40};
  Point centerOffset_;
  double trigger_ = 64;
  bool refreshing_ = false;
};

}  // namespace ui
