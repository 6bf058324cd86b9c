#include "platform/ui/ScrollView.h"

#include "platform/foundation/Scheduler.h"

#include <cmath>

namespace ui {

ScrollView::ScrollView() { setClipsToBounds(true); }
ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::setContentSize(Size size) {
  contentSize_ = size;
  setNeedsDisplay();
}

void ScrollView::setContentOffset(Point offset) {
  if (offset == contentOffset()) return;
  auto keep = weak_from_this().lock();
  setBoundsOrigin(offset);
  notify(ScrollEvent::DidScroll);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  ++animationToken_;
  if (!animated) {
    setContentOffset(offset);
    return;
  }
  unsigned token = animationToken_;
  std::weak_ptr<View> weak = weak_from_this();
  foundation::after(0.3, [weak, token, offset] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self || self->animationToken_ != token) return;
    self->setContentOffset(offset);
    if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::setContentInset(const EdgeInsets& inset) { inset_ = inset; }

Point ScrollView::minimumContentOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Point lo = minimumContentOffset();
  return {std::max(lo.x, contentSize_.width + inset_.right - bounds().width()),
          std::max(lo.y, contentSize_.height + inset_.bottom - bounds().height())};
}

double ScrollView::remainingContentBelow() const {
  return contentSize_.height - contentOffset().y - bounds().height();
}

bool ScrollView::canScrollVertically() const {
  return bounceVertical_ || contentSize_.height + inset_.top + inset_.bottom > bounds().height();
}

bool ScrollView::scrollsUpAndDown() const { return scrollEnabled_ && canScrollVertically(); }

bool ScrollView::listUnderPointer(const View& view, Point point) {
  const auto& subviews = view.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    const View& sub = **it;
    if (sub.isHidden() || sub.alpha() <= 0.01 || !sub.isUserInteractionEnabled() || !sub.frame().contains(point)) {
      continue;
    }
    // The front-most view under the pointer is the one the wheel reaches first.
    if (auto* list = dynamic_cast<const ScrollView*>(&sub); list && list->scrollsUpAndDown()) return true;
    return listUnderPointer(sub, point - sub.frame().origin + sub.bounds().origin);
  }
  return false;
}

bool ScrollView::insideList() const {
  for (View* a = superview(); a; a = a->superview()) {
    if (auto* list = dynamic_cast<const ScrollView*>(a); list && list->scrollsUpAndDown()) return true;
  }
  return false;
}

bool ScrollView::canScrollHorizontally() const {
  return bounceHorizontal_ || contentSize_.width + inset_.left + inset_.right > bounds().width();
}

int ScrollView::addScrollObserver(std::function<void(ScrollEvent)> observer) {
  observers_.push_back({++lastObserver_, std::move(observer)});
  return lastObserver_;
}

void ScrollView::removeScrollObserver(int id) {
  std::erase_if(observers_, [&](const Observer& o) { return o.id == id; });
}

void ScrollView::notify(ScrollEvent event) {
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) {
    switch (event) {
      case ScrollEvent::DidScroll: d->scrollViewDidScroll(*this); break;
      case ScrollEvent::WillBeginDragging: d->scrollViewWillBeginDragging(*this); break;
      case ScrollEvent::DidEndDecelerating: d->scrollViewDidEndDecelerating(*this); break;
      case ScrollEvent::DidEndDragging: break;  // reported with its argument by endDragging
      case ScrollEvent::WheelPastEnd: break;     // no delegate callback: observers only
    }
  }
  auto observers = observers_;
  for (auto& o : observers) o.fn(event);
}

void ScrollView::beginDragging() {
  if (!scrollEnabled_ || dragging_) return;
  ++animationToken_;
  dragging_ = true;
  decelerating_ = false;
  notify(ScrollEvent::WillBeginDragging);
}

void ScrollView::dragBy(Point delta) {
  if (!dragging_) return;
  Point o = contentOffset();
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  auto step = [&](double value, double d, double low, double high) {
    double next = value - d;
    if (next < low || next > high) {
      if (!bounces_) return std::clamp(next, low, high);
      // Past the edge the content follows the finger at half speed.
      if ((value <= low && d > 0) || (value >= high && d < 0)) next = value - d / 2;
    }
    return next;
  };
  if (canScrollHorizontally()) o.x = step(o.x, delta.x, lo.x, hi.x);
  if (canScrollVertically()) o.y = step(o.y, delta.y, lo.y, hi.y);
  setContentOffset(o);
}

void ScrollView::endDragging(Point velocity) {
  if (!dragging_) return;
  auto keep = weak_from_this().lock();
  dragging_ = false;
  Point o = contentOffset();
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  Point target{std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
  if (paging_) {
    auto page = [](double value, double size, double v, double low, double high) {
      if (size <= 0) return value;
      double p = value / size;
      // A finger moving left (negative velocity) shows the next page, right the one before.
      double chosen = v < -1 ? std::ceil(p) : v > 1 ? std::floor(p) : std::round(p);
      return std::clamp(chosen * size, low, high);
    };
    target.x = page(o.x, bounds().width(), velocity.x, lo.x, hi.x);
    target.y = page(o.y, bounds().height(), velocity.y, lo.y, hi.y);
  }
  bool willDecelerate = target != o || (!paging_ && (std::abs(velocity.x) > 1 || std::abs(velocity.y) > 1) &&
                                        (canScrollVertically() || canScrollHorizontally()));
  if (paging_ && (std::abs(velocity.x) > 1 || std::abs(velocity.y) > 1)) willDecelerate = true;
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
  auto observers = observers_;
  for (auto& ob : observers) ob.fn(ScrollEvent::DidEndDragging);
  if (!willDecelerate) return;
  decelerating_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  setContentOffset(target);
  decelerating_ = false;
  notify(ScrollEvent::DidEndDecelerating);
}

bool ScrollView::scrollsAlong(bool sideways) const {
  return scrollEnabled_ && (sideways ? canScrollHorizontally() : canScrollVertically());
}

bool ScrollView::passesDragsOn(Point movement) const {
  if (pointerDragging_ || std::hypot(movement.x, movement.y) < kDragSlop) return false;
  // As a phone decides: by the larger part of the movement, a tie counting as up and down.
  const bool sideways = std::abs(movement.x) > std::abs(movement.y);
  if (scrollsAlong(sideways)) return false;
  // Only as far as a press can be handed on: a view that takes no touches ends the way up.
  for (View* a = superview(); a && a->isUserInteractionEnabled(); a = a->superview()) {
    if (auto* outer = dynamic_cast<const ScrollView*>(a); outer && outer->scrollsAlong(sideways)) return true;
  }
  return false;
}

bool ScrollView::mousePressed(Point point) {
  pressPoint_ = lastPoint_ = point - contentOffset();
  pointerDragging_ = false;
  handingDragOn_ = false;
  return true;
}

void ScrollView::mouseMoved(Point point) {
  Point p = point - contentOffset();
  if (!pointerDragging_) {
    if (std::hypot(p.x - pressPoint_.x, p.y - pressPoint_.y) < kDragSlop) return;
    // Handed a press that is already on its way elsewhere: the window passes it on at its next
    // move; meanwhile this view neither scrolls nor takes it as a tap.
    if (handingDragOn_ || passesDragsOn(p - pressPoint_)) {
      handingDragOn_ = true;
      return;
    }
    pointerDragging_ = true;
    beginDragging();
  }
  dragBy(p - lastPoint_);
  lastPoint_ = p;
}

void ScrollView::mouseReleased(Point point, bool inside) {
  Point p = point - contentOffset();
  if (pointerDragging_) {
    pointerDragging_ = false;
    Point v{(p.x - pressPoint_.x) * 3, (p.y - pressPoint_.y) * 3};
    endDragging(v);
    return;
  }
  // A press let go elsewhere, or one handed on to the scroll view around, is no tap.
  const bool handedOn = handingDragOn_;
  handingDragOn_ = false;
  if (handedOn || !inside) return;
  tappedAt(point);
}

void ScrollView::tappedAt(Point) { touchesBegan(); }

bool ScrollView::wheelScrolled(Point point, Point delta) {
  if (!scrollEnabled_) return false;
  if (dragging_) return true;
  const bool vertical = canScrollVertically(), horizontal = canScrollHorizontally();
  Point o = contentOffset();
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  if (paging_) {
    // A notch turns a page; a touchpad's small steps add up to one.
    const double kNotch = wheelNotch();
    const bool sideways = horizontal && (!vertical || std::abs(delta.x) > std::abs(delta.y));
    if (!sideways && !vertical) return false;
    const bool upAndDown = sideways && !vertical && std::abs(delta.y) > std::abs(delta.x);
    // The up-and-down wheel turns a sideways pager only where nothing else would scroll that way:
    // not over a list on one of its pages, nor where the pager lies in a list itself.
    if (upAndDown && (listUnderPointer(*this, point) || insideList())) return false;
    double d = upAndDown ? delta.y : sideways ? delta.x : delta.y;
    wheelTravel_ += d;
    if (std::abs(wheelTravel_) < kNotch) return true;
    const int direction = wheelTravel_ < 0 ? +1 : -1;  // wheel down or left: the next page
    wheelTravel_ = 0;
    const double size = sideways ? bounds().width() : bounds().height();
    const double value = sideways ? o.x : o.y;
    const double target = std::clamp((std::round(value / size) + direction) * size, sideways ? lo.x : lo.y,
                                     sideways ? hi.x : hi.y);
    if (size <= 0 || target == value) return false;
    // The swipe a finger would make to that page.
    Point finger = sideways ? Point{-direction * size * 0.4, 0} : Point{0, -direction * size * 0.4};
    Point velocity = sideways ? Point{-direction * 500.0, 0} : Point{0, -direction * 500.0};
    beginDragging();
    dragBy(finger);
    endDragging(velocity);
    return true;
  }
  Point next = o;
  if (vertical) next.y = std::clamp(o.y - delta.y, lo.y, hi.y);
  if (horizontal) next.x = std::clamp(o.x - delta.x, lo.x, hi.x);
  if (next == o) {
    // Turned on down at the end: a finger would pull the content past it there.
    if (vertical && bounces_ && delta.y < 0 && std::abs(delta.y) >= std::abs(delta.x) && o.y >= hi.y) {
      wheelPastEnd_ -= delta.y;
      if (wheelPastEnd_ >= wheelNotch()) {
        wheelPastEnd_ = 0;
        notify(ScrollEvent::WheelPastEnd);
      }
    } else {
      wheelPastEnd_ = 0;
    }
    return false;
  }
  wheelPastEnd_ = 0;
  Point finger = o - next;
  beginDragging();
  dragBy(finger);
  endDragging(finger);
  return true;
}

}  // namespace ui
