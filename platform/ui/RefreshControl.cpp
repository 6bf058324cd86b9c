/*
 * Turns the distance a scroll view is pulled past its top into the place and opacity of an icon,
 * and starts a refresh when a drag ends far enough down. Scroll events reach follow through the
 * observer that attach registers, and update recomputes the frame and fade from the current
 * offset, so the setters that affect them store a value and call it. The control and the observer
 * hold only weak pointers to scroll view and control, so these links keep neither alive.
 */
#include "platform/ui/RefreshControl.h"

namespace ui {

std::shared_ptr<RefreshControl> RefreshControl::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                       std::function<void()> action) {
  // make_shared cannot reach the private constructor, hence the plain new.
  std::shared_ptr<RefreshControl> control(new RefreshControl());
  control->action_ = std::move(action);
  control->icon_ = std::make_shared<ImageView>();
  control->icon_->setContentMode(ContentMode::ScaleAspectFit);
  control->icon_->setClipsToBounds(true);
  control->addSubview(control->icon_);
  control->setUserInteractionEnabled(false);
  if (scrollView) {
    control->scrollView_ = scrollView;
    std::weak_ptr<View> weak = control;
    control->observer_ = scrollView->addScrollObserver([weak](ScrollEvent e) {
      if (auto self = std::static_pointer_cast<RefreshControl>(weak.lock())) self->follow(e);
    });
    scrollView->addSubview(control);
  }
  control->update();
  return control;
}

RefreshControl::~RefreshControl() {
  if (auto sv = scrollView_.lock()) sv->removeScrollObserver(observer_);
}

void RefreshControl::detach() {
  if (auto sv = scrollView_.lock()) sv->removeScrollObserver(observer_);
  scrollView_.reset();
  removeFromSuperview();
}

void RefreshControl::setImage(const Image& image) {
  icon_->setImage(image);
  update();
}

void RefreshControl::setIconBorderColor(const Color& color) {
  icon_->setBorderColor(color);
  icon_->setBorderWidth(1);
}

void RefreshControl::setIconSize(Size size) {
  iconSize_ = size;
  update();
}

void RefreshControl::setCenterOffset(Point offset) {
  centerOffset_ = offset;
  update();
}

void RefreshControl::beginRefreshing() {
  refreshing_ = true;
  update();
}

void RefreshControl::endRefreshing() {
  refreshing_ = false;
  update();
}

void RefreshControl::follow(ScrollEvent event) {
  auto sv = scrollView_.lock();
  if (!sv) return;
  // With the default trigger of 64, letting go at an offset of -70 starts a refresh and at -60
  // does not. A refresh already running is not started twice.
  if (event == ScrollEvent::DidEndDragging && !refreshing_ && -sv->contentOffset().y >= trigger_) {
    refreshing_ = true;
    update();
    // Keeps the control alive if the action drops the last other reference to it.
    auto keep = shared_from_this();
    if (action_) action_();
    return;
  }
  update();
}

void RefreshControl::update() {
  auto sv = scrollView_.lock();
  double width = sv ? sv->bounds().width() : 375;
  double pulled = sv ? std::max(0.0, -sv->contentOffset().y) : 0;
  // The control spans the strip above the content and reaches down to wherever the icon is moved.
  double top = -std::max(pulled, iconSize_.height + 20);
  // A 40-point icon with no offset gives -10, so the frame ends at the content's top; moved down
  // by 50 it gives 40, and the frame reaches that far.
  double bottom = std::max(0.0, -30 + centerOffset_.y + iconSize_.height / 2);
  setFrame({0, top, width, bottom - top});
  // The icon's place depends on the frame's y, so this comes after setFrame.
  layoutSubviews();
  double progress = refreshing_ ? 1.0 : std::min(1.0, pulled / trigger_);
  icon_->setAlpha(progress);
  icon_->setCornerRadius(iconSize_.width / 2);
}

void RefreshControl::layoutSubviews() {
  Rect b = bounds();
  // In content coordinates the icon's centre is 30 points above the content's top.
  double cx = b.width() / 2 + centerOffset_.x;
  // Subtracting the frame's y turns content coordinates into the control's own: with a top of -60
  // and no offset, the centre lies at 30.
  double cy = -frame().y() - 30 + centerOffset_.y;
  icon_->setFrame({cx - iconSize_.width / 2, cy - iconSize_.height / 2, iconSize_.width, iconSize_.height});
}

}  // namespace ui
