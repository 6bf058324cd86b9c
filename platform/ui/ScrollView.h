#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// WheelPastEnd: the wheel turned on down while the content is at its end and may be pulled past
// it (it bounces): the desktop's pull past the end, once for each notch's worth of turning. The
// content stays where it is, and the wheel still goes on to the view behind.
enum class ScrollEvent { DidScroll, WillBeginDragging, DidEndDragging, DidEndDecelerating, WheelPastEnd };

// A view whose bounds origin is the content offset: subviews are laid out on the content and
// the offset moves them. Dragging (a mouse drag, the wheel, or the screen driver) reports to the
// delegate in the toolkit's order: will-begin-dragging, did-scroll for every step,
// did-end-dragging, and when the view still moves (back inside its limits, or on to a page)
// will-begin-decelerating, did-scroll and did-end-decelerating. A step of the mouse wheel is a
// short flick in that order, a notch scrolling wheelNotch() points; on a paging view a notch
// turns one page (the vertical wheel turns the pages of a view that only moves sideways, unless
// the pointer is over a list on its pages or the view lies in a list: that list scrolls then).
// A pointer drag that starts mostly along a way this view cannot scroll, decided once it has
// moved past the slop, goes to the nearest scroll view around it that can (a sideways drag over a
// list on a pager turns the page; a drag up and down over a carousel in a list scrolls the list).
class ScrollView : public View {
 public:
  ScrollView();
  explicit ScrollView(const Rect& frame);

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Animated: the offset reaches its target after 0.3 seconds, then did-end-scrolling-animation.
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(const EdgeInsets& inset);

  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool paging) { paging_ = paging; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return bounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { bounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return bounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { bounceHorizontal_ = bounce; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool s) { scrollsToTop_ = s; }

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // A finger's drag: begin, move the content by finger deltas (a finger moving down shows what is
  // above: the offset falls), and lift with a velocity in points per second (positive: the finger
  // moved right or down). Nothing happens while scrolling is off.
  void beginDragging();
  void dragBy(Point fingerDelta);
  void endDragging(Point velocity = {});

  // Highest offset that keeps the content filling the view (never below the lowest).
  Point maximumContentOffset() const;
  Point minimumContentOffset() const;
  // Content left below the visible area: content height - offset - visible height.
  double remainingContentBelow() const;

  // For platform parts (pull-to-refresh) that follow the scrolling beside the delegate.
  int addScrollObserver(std::function<void(ScrollEvent)> observer);
  void removeScrollObserver(int id);

 protected:
  void notify(ScrollEvent event);
  bool mousePressed(Point point) override;
  void mouseMoved(Point point) override;
  void mouseReleased(Point point, bool inside) override;
  bool wheelScrolled(Point point, Point delta) override;
  bool passesDragsOn(Point movement) const override;
  // A press and release without a drag, at a point of the content.
  virtual void tappedAt(Point contentPoint);

 private:
  bool canScrollVertically() const;
  bool canScrollHorizontally() const;
  bool scrollsUpAndDown() const;
  bool scrollsAlong(bool sideways) const;
  // Whether a view under `point` (in `view`'s content) scrolls up and down on its own.
  static bool listUnderPointer(const View& view, Point point);
  // Whether a view this one lies in scrolls up and down.
  bool insideList() const;

  Size contentSize_;
  EdgeInsets inset_;
  bool paging_ = false;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool bounceVertical_ = false;
  bool bounceHorizontal_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool scrollsToTop_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  struct Observer {
    int id;
    std::function<void(ScrollEvent)> fn;
  };
  std::vector<Observer> observers_;
  int lastObserver_ = 0;
  // Pointer tracking.
  Point pressPoint_;
  Point lastPoint_;
  bool pointerDragging_ = false;
  bool handingDragOn_ = false;  // the press moved the way a scroll view around this one takes
  unsigned animationToken_ = 0;
  double wheelTravel_ = 0;  // paging: wheel movement not yet amounting to a page
  double wheelPastEnd_ = 0;  // wheel movement against the end not yet amounting to a notch
};

}  // namespace ui
