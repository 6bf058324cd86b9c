/*
 * Hosts two child pages in one screen and swaps them from a segmented control in its navigation
 * bar. setUp has to run first: it keeps a plain pointer to the owner, attaches both pages and ends
 * in switchView, the same path a tap takes. switchView moves the chosen page into the owner's
 * hierarchy and records it in currentPage_, which is how the next call knows what to take out.
 */
#include "shell/RKSegmentedPages.h"

#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "shell/RKBaseController.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

void RKSegmentedPages::setUp(ui::ViewController& owner, const std::vector<std::string>& titles,
                             std::shared_ptr<ui::ViewController> first, std::shared_ptr<ui::ViewController> second,
                             const Layout& layout, SwitchHandler onSwitch) {
  owner_ = &owner;
  layout_ = layout;
  onSwitch_ = std::move(onSwitch);
  pages_[0] = std::move(first);
  pages_[1] = std::move(second);
  owner.addChildViewController(pages_[0]);
  owner.addChildViewController(pages_[1]);
  // Both pages load now, the second too although it starts hidden.
  for (const auto& page : {pages_[1], pages_[0]}) {
    // Both pages must be non-null, as they are dereferenced here without a check.
    if (layout_.pagesTop > 0 || layout_.pagesBottom > 0) framePage(*page);
    owner.view()->addSubview(page->view());
  }

  segmentControl_ = std::make_shared<ui::SegmentedControl>(titles);
  segmentControl_->setFrame({0, 0, 180, layout_.controlHeight});
  segmentControl_->setTintColor(ui::Color::whiteColor());
  segmentControl_->setSelectedTitleColor(HexString::colorWithHexString(RKBaseController::kBarColor));
  // The screen owns this piece: while the screen lives, so does it.
  std::weak_ptr<ui::ViewController> weakOwner = owner.weak_from_this();
  // The owner must already be held by a shared_ptr at this point; otherwise weakOwner is empty and
  // taps are ignored.
  segmentControl_->addAction(ui::ControlEvent::ValueChanged, [weakOwner, this] {
    if (weakOwner.lock()) switchView(segmentControl_->selectedSegmentIndex());
  });
  owner.navigationItem().setTitleView(segmentControl_);
  segmentControl_->setSelectedSegmentIndex(0);
  // The switch handler therefore receives index 0 before setUp returns, so whatever it uses must
  // be ready by then.
  switchView(0);
}

void RKSegmentedPages::framePage(ui::ViewController& page) const {
  const ui::Rect bounds = owner_->view()->bounds();
  const double top = std::max(0.0, layout_.pagesTop);
  // With bounds 800 high, pagesTop 64 and pagesBottom 49 the page gets 687. Negative margins count
  // as 0, and margins larger than the screen give height 0 instead of a negative one.
  const double height = std::max(0.0, bounds.height() - top - std::max(0.0, layout_.pagesBottom));
  page.view()->setFrame({bounds.x(), bounds.y() + top, bounds.width(), height});
}

void RKSegmentedPages::switchView(int index) {
  if (index != 0 && index != 1) return;
  const auto& shown = pages_[index];
  const auto& hidden = pages_[1 - index];
  if (!owner_ || !shown || !hidden) return;
  if (onSwitch_) onSwitch_(index);
  framePage(*shown);
  hidden->view()->setHidden(true);
  shown->view()->setHidden(false);
  // Choosing the current page again still runs the handler and refreshes the frame, but leaves the
  // hierarchy alone.
  if (currentPage_ == shown) return;
  // The page on show is the only child: the other keeps its view and rows, only out of sight.
  if (currentPage_) {
    currentPage_->view()->removeFromSuperview();
    currentPage_->removeFromParentViewController();
  }
  // A page that setUp attached is still in place when first shown; these checks keep it from being
  // added twice.
  if (shown->parentViewController() != owner_) owner_->addChildViewController(shown);
  if (shown->view()->superview() != owner_->view().get()) owner_->view()->addSubview(shown->view());
  currentPage_ = shown;
}
