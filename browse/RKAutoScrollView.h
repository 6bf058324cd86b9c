#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>

namespace ui {
class ImageView;
class PageControl;
class ScrollView;
}  // namespace ui

class RKAutoScrollView;

// Supplies the carousel's pictures; it holds none itself.
class RKAutoScrollViewDatasource {
 public:
  virtual ~RKAutoScrollViewDatasource() = default;
  virtual std::size_t numberOfImageInScrollView(RKAutoScrollView& scrollView) = 0;
  // Puts picture `index` into the image view (directly or through the image cache).
  virtual void imageAtIndex(RKAutoScrollView& scrollView, std::size_t index, ui::ImageView& imageView) = 0;
};

class RKAutoScrollViewDelegate {
 public:
  virtual ~RKAutoScrollViewDelegate() = default;
  virtual void didTappedImageAtIndex(RKAutoScrollView& scrollView, std::size_t index) {}
  // After every refill of the three image views.
  virtual void didScrollToPage(RKAutoScrollView& scrollView, std::size_t page) {}
};

// A horizontally paging picture carousel that turns by itself, wraps around at both ends, shows
// page dots and reports taps and page changes. Three image views (previous, current, next) are
// refilled after every turn and the middle one is scrolled back into view.
class RKAutoScrollView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr double kDefaultInterval = 5.0;
  static constexpr double kTurnDuration = 0.5;

  static std::shared_ptr<RKAutoScrollView> create(const ui::Rect& frame);
  ~RKAutoScrollView() override;

  // Setting the data source reloads.
  void setAutoScrollDataSource(std::weak_ptr<RKAutoScrollViewDatasource> dataSource);
  void setAutoScrollDelegate(std::weak_ptr<RKAutoScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool shouldAutoScroll() const { return shouldAutoScroll_; }
  // Takes effect at the next timer start.
  void setShouldAutoScroll(bool should) { shouldAutoScroll_ = should; }
  double autoScrollInterval() const { return interval_; }
  // At least one second.
  void setAutoScrollInterval(double seconds);

  // Reads the count again and refills the pictures. A count below the current index moves to the
  // last picture; fewer than two pictures turn nothing (no dots, no swiping, no timer), more than
  // one turn it all back on.
  void reloadData();

  std::size_t numberOfImage() const { return numberOfImage_; }
  std::size_t currentPage() const { return currentPage_; }
  bool isTimerRunning() const { return timer_ != 0; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::ImageView>& imageView(int position) const { return imageViews_[position]; }

  void layoutSubviews() override;
  void didMoveToWindow() override;

  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

 private:
  explicit RKAutoScrollView(const ui::Rect& frame);
  void setUp();
  void refillImages();
  void endOfScroll();
  void startTimer();
  void stopTimer();
  void turn();
  void tapped();

  std::weak_ptr<RKAutoScrollViewDatasource> dataSource_;
  std::weak_ptr<RKAutoScrollViewDelegate> delegate_;
  bool shouldAutoScroll_ = true;
  double interval_ = kDefaultInterval;
  std::size_t numberOfImage_ = 1;
  std::size_t currentPage_ = 0;
  bool laidOut_ = false;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::ImageView> imageViews_[3];
  foundation::TimerId timer_ = 0;
};
