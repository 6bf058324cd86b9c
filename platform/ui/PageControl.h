#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one highlighted. A user's tap left or right of the
// current dot moves one page and sends ValueChanged.
class PageControl : public Control {
 public:
  PageControl();
  explicit PageControl(const Rect& frame);

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);  // kept within 0 .. pages - 1
  bool hidesForSinglePage() const { return hidesSingle_; }
  void setHidesForSinglePage(bool hides);
  const Color& pageIndicatorTintColor() const { return dotColor_; }
  void setPageIndicatorTintColor(const Color& color);
  const Color& currentPageIndicatorTintColor() const { return currentColor_; }
  void setCurrentPageIndicatorTintColor(const Color& color);

  Size sizeThatFits(Size size) const override;
  // A user's tap at `x` (view coordinates).
  void tapAt(double x);

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  void mouseReleased(Point point, bool inside) override;

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesSingle_ = false;
  Color dotColor_ = Color::white(1, 0.2);
  Color currentColor_ = Color::whiteColor();
};

}  // namespace ui
