/*
 * Draws columns of rows around a middle band and turns presses, drags and wheel movement into a
 * selected row per column. The row counts are cached in rows_ with selected_ kept the same length,
 * so a change in the data source shows only after a reload. Titles, widths and heights are not
 * cached; the delegate is asked for them while drawing and hit testing. Mouse input ends in
 * spinToRow, which selects and reports, whereas selectRow selects silently.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView() : PickerView(Rect(0, 0, 320, 216)) {}

PickerView::PickerView(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const {
  return component >= 0 && component < numberOfComponents() ? rows_[component] : 0;
}

// Reads the cached count, so rows_ must be up to date before this is called. With 5 rows, row 9
// becomes 4 and row -2 becomes 0; with no rows the answer is -1.
int PickerView::clampRow(int row, int component) const {
  int count = numberOfRowsInComponent(component);
  return count == 0 ? -1 : std::clamp(row, 0, count - 1);
}

void PickerView::reloadAllComponents() {
  auto source = dataSource();
  // Without a live data source the count is 0, which empties both vectors.
  int components = source ? std::max(0, source->numberOfComponents(*this)) : 0;
  rows_.assign(components, 0);
  // Columns that remain keep their selection; added ones start at row 0.
  selected_.resize(components, 0);
  for (int c = 0; c < components; ++c) {
    rows_[c] = std::max(0, source->numberOfRowsInComponent(*this, c));
    // A selection of 7 moves to 4 when the column now has 5 rows, and a column that was empty (-1)
    // goes to row 0 once it has rows.
    selected_[c] = clampRow(std::max(selected_[c], 0), c);
  }
  setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
  auto source = dataSource();
  // The number of columns is left as it was; a change in that needs reloadAllComponents.
  if (!source || component < 0 || component >= numberOfComponents()) return;
  rows_[component] = std::max(0, source->numberOfRowsInComponent(*this, component));
  selected_[component] = clampRow(std::max(selected_[component], 0), component);
  setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const {
  return component >= 0 && component < numberOfComponents() ? selected_[component] : -1;
}

void PickerView::selectRow(int row, int component, bool) {
  if (component < 0 || component >= numberOfComponents()) return;
  selected_[component] = clampRow(row, component);
  setNeedsDisplay();
}

// The delegate hears of every rest, even on the row that was already selected, and gets the
// clamped row rather than the requested one.
bool PickerView::spinToRow(int row, int component) {
  if (numberOfRowsInComponent(component) == 0) return false;
  selectRow(row, component);
  // The delegate may drop the last reference to this picker during the call; this one keeps it
  // alive until the return.
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->didSelectRow(*this, selected_[component], component);
  return true;
}

std::string PickerView::titleForRow(int row, int component) {
  auto d = delegate();
  return d ? d->titleForRow(*this, row, component) : std::string();
}

void PickerView::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void PickerView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

Size PickerView::sizeThatFits(Size) const { return {frame().width(), 216}; }

double PickerView::rowHeight(int component) {
  auto d = delegate();
  double h = d ? d->rowHeightForComponent(*this, component) : 0;
  // Zero or less falls back to the default, so callers can divide by the result.
  return h > 0 ? h : defaultRowHeight;
}

// Columns with a positive width keep it and the others share what is left. In a 320-point picker
// with widths 100, 0 and 0, the share is 110 and the third column starts at 210. The index must be
// a valid column, as it is not checked here.
Rect PickerView::componentRect(int component) {
  int n = numberOfComponents();
  auto d = delegate();
  std::vector<double> widths(n, 0);
  double fixed = 0;
  int flexible = 0;
  for (int c = 0; c < n; ++c) {
    widths[c] = d ? d->widthForComponent(*this, c) : 0;
    if (widths[c] > 0) fixed += widths[c]; else ++flexible;
  }
  double share = flexible ? std::max(0.0, bounds().width() - fixed) / flexible : 0;
  double x = 0;
  for (int c = 0; c < component; ++c) x += widths[c] > 0 ? widths[c] : share;
  double w = widths[component] > 0 ? widths[component] : share;
  return {x, 0, w, bounds().height()};
}

int PickerView::componentAt(Point point) {
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect r = componentRect(c);
    // The right edge is excluded, so a point on a shared border belongs to the column on the
    // right.
    if (point.x >= r.minX() && point.x < r.maxX()) return c;
  }
  return -1;
}

void PickerView::draw(QPainter& painter, const Rect& rect) {
  painter.save();
  double mid = rect.height() / 2;
  for (int c = 0; c < numberOfComponents(); ++c) {
    Rect column = componentRect(c);
    double h = rowHeight(c);
    double offset = c == dragComponent_ ? dragOffset_ : 0;
    int selected = selected_[c];
    if (selected < 0) continue;
    // Rows to try on each side of the selected one: a height of 216 with 36-point rows gives 3 + 1
    // = 4. The distance test below drops those that fall outside.
    int span = static_cast<int>(std::ceil(mid / h)) + 1;
    for (int row = selected - span; row <= selected + span; ++row) {
      if (row < 0 || row >= rows_[c]) continue;
      double centre = mid + (row - selected) * h + offset;
      double distance = std::abs(centre - mid) / std::max(mid, 1.0);
      if (distance > 1.05) continue;
      std::string title = titleForRow(row, c);
      qt::TextStyle style;
      // Rows shrink and fade with distance from the middle. At a height of 216, the neighbour of a
      // resting 36-point row has distance 1/3, so 21-point text becomes 19.25 and its alpha factor
      // 0.45. Full strength is kept for the selected row at rest.
      style.font = font_.withSize(font_.pointSize() * (1 - 0.25 * std::min(distance, 1.0)));
      style.color = textColor_.withAlpha(textColor_.alpha * (row == selected && offset == 0 ? 1.0 : 0.45 * (1 - distance) + 0.15));
      style.alignment = TextAlignment::Center;
      qt::drawText(painter, title, style, {column.x() + 4, centre - h / 2, column.width() - 8, h});
    }
  }
  // The selection band.
  QPen pen(QColor(200, 199, 204));
  pen.setWidthF(0.5);
  painter.setPen(pen);
  // One band crosses the whole picker, so its height comes from the first column alone.
  double band = numberOfComponents() ? rowHeight(0) : defaultRowHeight;
  painter.drawLine(QPointF(0, mid - band / 2), QPointF(rect.width(), mid - band / 2));
  painter.drawLine(QPointF(0, mid + band / 2), QPointF(rect.width(), mid + band / 2));
  painter.restore();
}

bool PickerView::mousePressed(Point point) {
  dragComponent_ = componentAt(point);
  if (dragComponent_ < 0 || numberOfRowsInComponent(dragComponent_) == 0) {
    // With no column being tracked, the following moves and release do nothing.
    dragComponent_ = -1;
    return false;
  }
  pressPoint_ = point;
  dragOffset_ = 0;
  dragged_ = false;
  return true;
}

void PickerView::mouseMoved(Point point) {
  if (dragComponent_ < 0) return;
  dragOffset_ = point.y - pressPoint_.y;
  // Once past 4 points the gesture stays a drag, even if the pointer comes back to where it
  // started.
  if (std::abs(dragOffset_) > 4) dragged_ = true;
  setNeedsDisplay();
}

void PickerView::mouseReleased(Point point, bool) {
  int component = dragComponent_;
  dragComponent_ = -1;
  if (component < 0) return;
  double h = rowHeight(component);
  int row;
  // With 36-point rows, a drag of 80 points down rounds to 2 rows earlier. A click at y 150 in a
  // height of 216 lies 42 points below the middle, which rounds to 1 row later. Results outside
  // the rows are clamped by spinToRow.
  if (dragged_) {
    // Dragging down shows the rows above: the wheel rests on an earlier row.
    row = selected_[component] - static_cast<int>(std::lround(dragOffset_ / h));
  } else {
    row = selected_[component] + static_cast<int>(std::lround((point.y - bounds().height() / 2) / h));
  }
  // Cleared before the selection changes, so the new row is drawn centred.
  dragOffset_ = 0;
  spinToRow(row, component);
}

bool PickerView::wheelScrolled(Point point, Point delta) {
  const int component = componentAt(point);
  if (delta.y == 0 || component < 0 || numberOfRowsInComponent(component) == 0) return false;
  // Movement left over from another column must not count towards this one.
  if (component != wheelComponent_) {
    wheelComponent_ = component;
    wheelTravel_ = 0;
  }
  wheelTravel_ += delta.y;
  const double notch = wheelNotch();
  // Truncates towards zero, so both directions need a full notch: 2.5 notches turn 2 rows and
  // leave 0.5 for the next event.
  const int rows = static_cast<int>(wheelTravel_ / notch);
  if (rows == 0) return true;
  wheelTravel_ -= rows * notch;
  // The wheel turned up (away from the user) shows the rows above.
  spinToRow(selected_[component] - rows, component);
  return true;
}

}  // namespace ui
