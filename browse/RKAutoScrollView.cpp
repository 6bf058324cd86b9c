/*
 * An endless picture carousel built from just three image views. The middle one shows currentPage_
 * and the outer two its neighbours; when a swipe or timed turn comes to rest, endOfScroll moves
 * currentPage_, refills all three and jumps back to the middle. Pictures and their number come
 * from the data source, while page changes and taps go to the delegate, both held weakly. The
 * timer runs only with two or more pictures and is stopped during a drag and while the view is in
 * no window.
 */
#include "browse/RKAutoScrollView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

// setUp needs shared_from_this, which works only once a shared_ptr owns the view, so it cannot run
// in the constructor.
std::shared_ptr<RKAutoScrollView> RKAutoScrollView::create(const ui::Rect& frame) {
  std::shared_ptr<RKAutoScrollView> view(new RKAutoScrollView(frame));
  view->setUp();
  return view;
}

RKAutoScrollView::RKAutoScrollView(const ui::Rect& frame) : ui::View(frame) {}

RKAutoScrollView::~RKAutoScrollView() { stopTimer(); }

void RKAutoScrollView::setUp() {
  const double height = frame().height();
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, ui::Window::screenSize().width, height));
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(std::static_pointer_cast<RKAutoScrollView>(shared_from_this()));
  addSubview(scrollView_);

  for (auto& imageView : imageViews_) {
    imageView = std::make_shared<ui::ImageView>(bounds());
    imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    scrollView_->addSubview(imageView);
  }
  std::weak_ptr<RKAutoScrollView> weak = std::static_pointer_cast<RKAutoScrollView>(shared_from_this());
  // At rest only the middle picture is in view, so it alone takes taps and currentPage_ is the
  // right index for them.
  imageViews_[1]->setUserInteractionEnabled(true);
  imageViews_[1]->addTapGesture([weak] {
    if (auto self = weak.lock()) self->tapped();
  });

  pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(0, height - 30, 200, 37));
  pageControl_->setCenter({frame().width() / 2, pageControl_->center().y});
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setPageIndicatorTintColor(ui::Color::whiteColor());
  pageControl_->setCurrentPageIndicatorTintColor(HexString::colorWithHexString("#e3383e"));
  addSubview(pageControl_);
}

// Values below one second are raised to one. A running timer keeps its old interval until it is
// next started.
void RKAutoScrollView::setAutoScrollInterval(double seconds) { interval_ = std::max(1.0, seconds); }

void RKAutoScrollView::setAutoScrollDataSource(std::weak_ptr<RKAutoScrollViewDatasource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

// With five pictures cut to three, page 4 becomes page 2. One picture or none stops the timer and
// locks scrolling; otherwise startTimer leaves a running timer alone.
void RKAutoScrollView::reloadData() {
  auto dataSource = dataSource_.lock();
  numberOfImage_ = dataSource ? dataSource->numberOfImageInScrollView(*this) : 0;
  // A shorter list than before keeps the carousel on a picture that exists.
  if (numberOfImage_ > 0 && currentPage_ >= numberOfImage_) currentPage_ = numberOfImage_ - 1;
  if (numberOfImage_ == 0) currentPage_ = 0;
  const bool turns = numberOfImage_ > 1;
  pageControl_->setHidden(!turns);
  scrollView_->setScrollEnabled(turns);
  if (!turns) {
    stopTimer();
  } else if (window()) {
    startTimer();
  }
  pageControl_->setNumberOfPages(static_cast<int>(numberOfImage_));
  refillImages();
}

void RKAutoScrollView::layoutSubviews() {
  // The layout is done once: a later pass that reset the offset would cut a drag or a turn short.
  if (laidOut_) return;
  laidOut_ = true;
  const double w = frame().width();
  const double h = frame().height();
  scrollView_->setContentOffset({w, 0});
  refillImages();
  for (int i = 0; i < 3; ++i) imageViews_[i]->setFrame({i * w, 0, w, h});
  scrollView_->setContentSize({3 * w, 0});
}

// Neighbours wrap around: with five pictures and page 0 the left view gets 4 and the right one 1.
// The delegate is told at each refill, even if the page is unchanged.
void RKAutoScrollView::refillImages() {
  pageControl_->setCurrentPage(static_cast<int>(currentPage_));
  auto dataSource = dataSource_.lock();
  if (numberOfImage_ == 0 || !dataSource) return;
  const std::size_t last = numberOfImage_ - 1;
  dataSource->imageAtIndex(*this, currentPage_, *imageViews_[1]);
  dataSource->imageAtIndex(*this, currentPage_ == last ? 0 : currentPage_ + 1, *imageViews_[2]);
  dataSource->imageAtIndex(*this, currentPage_ == 0 ? last : currentPage_ - 1, *imageViews_[0]);
  if (auto delegate = delegate_.lock()) delegate->didScrollToPage(*this, currentPage_);
}

void RKAutoScrollView::endOfScroll() {
  const double width = frame().width();
  // At a width of 375 an offset of 750 gives 2, the next page, and 0 gives the previous one. The
  // division is cut down, so 500 still counts as the middle, as does a view without width.
  const int visible = width > 0 ? static_cast<int>(scrollView_->contentOffset().x / width) : 1;
  if (numberOfImage_ > 0) {
    const std::size_t last = numberOfImage_ - 1;
    if (visible == 2) currentPage_ = currentPage_ >= last ? 0 : currentPage_ + 1;
    if (visible == 0) currentPage_ = currentPage_ == 0 ? last : currentPage_ - 1;
  }
  refillImages();
  // The middle view now holds the picture just reached, so the jump back is not seen and both
  // sides have a neighbour again.
  scrollView_->setContentOffset({width, 0});
}

void RKAutoScrollView::didMoveToWindow() {
  if (window()) {
    startTimer();
  } else {
    stopTimer();
  }
}

void RKAutoScrollView::startTimer() {
  // The check of timer_ keeps repeated calls from running two timers side by side.
  if (timer_ || !shouldAutoScroll_ || numberOfImage_ < 2) return;
  std::weak_ptr<RKAutoScrollView> weak = std::static_pointer_cast<RKAutoScrollView>(shared_from_this());
  timer_ = foundation::every(interval_, [weak] {
    if (auto self = weak.lock()) self->turn();
  });
}

void RKAutoScrollView::stopTimer() {
  if (timer_) foundation::cancel(timer_);
  // Zero means no timer; without the reset startTimer would refuse to start again.
  timer_ = 0;
}

// Slides to the right-hand view; the page changes only in endOfScroll, once the animation is over.
void RKAutoScrollView::turn() {
  std::weak_ptr<RKAutoScrollView> weak = std::static_pointer_cast<RKAutoScrollView>(shared_from_this());
  const double target = 2 * scrollView_->frame().width();
  ui::View::animate(
      kTurnDuration, 0, ui::AnimationStepOfEndlessLoop, [weak, target] {
        if (auto self = weak.lock()) self->scrollView_->setContentOffset({target, 0});
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->endOfScroll();
      });
}

void RKAutoScrollView::tapped() {
  if (auto delegate = delegate_.lock()) delegate->didTappedImageAtIndex(*this, currentPage_);
}

void RKAutoScrollView::scrollViewWillBeginDragging(ui::ScrollView&) { stopTimer(); }

// A drag that still glides is finished by scrollViewDidEndDecelerating instead. The timer starts
// afresh, so a full interval passes before the next turn.
void RKAutoScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // A drag let go right on a page comes to rest at once.
  if (!willDecelerate) endOfScroll();
  if (window()) startTimer();
}

void RKAutoScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) { endOfScroll(); }

void RKAutoScrollView::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { endOfScroll(); }
