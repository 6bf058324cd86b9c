/*
 * Keeps a page count and a current page within it, and draws one dot per page. Setters only store
 * and redraw; ValueChanged is sent from tapAt() alone, so code that sets the page hears no event
 * back.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

namespace ui {

PageControl::PageControl() = default;
PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  // Pulls the current page back into range: on page 4 of 5, a new count of 3 gives page 2.
  setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesSingle_ = hides;
  setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
  dotColor_ = color;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
  currentColor_ = color;
  setNeedsDisplay();
}

// Dots are 7 wide and start every 16 points, with no gap after the last: 3 pages need 3 * 16 - 9 =
// 39.
Size PageControl::sizeThatFits(Size) const { return {pages_ > 0 ? pages_ * 16.0 - 9 : 0, 37}; }

void PageControl::tapAt(double x) {
  if (!isEnabled() || pages_ == 0) return;
  double mid = bounds().width() / 2;
  int next = x < mid ? current_ - 1 : current_ + 1;
  next = std::clamp(next, 0, pages_ - 1);
  // A tap outwards on the first or last page changes nothing and sends no event.
  if (next == current_) return;
  setCurrentPage(next);
  sendActions(ControlEvent::ValueChanged);
}

void PageControl::mouseReleased(Point point, bool inside) {
  Control::mouseReleased(point, inside);
  if (inside) tapAt(point.x);
}

void PageControl::draw(QPainter& painter, const Rect& rect) {
  if (pages_ == 0 || (hidesSingle_ && pages_ == 1)) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  double total = pages_ * 16.0 - 9;
  double x = (rect.width() - total) / 2, y = rect.height() / 2 - 3.5;
  for (int i = 0; i < pages_; ++i) {
    painter.setBrush(qt::color(i == current_ ? currentColor_ : dotColor_));
    painter.drawEllipse(QRectF(x + i * 16.0, y, 7, 7));
  }
}

}  // namespace ui
