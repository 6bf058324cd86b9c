#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// Side-by-side wheels (components) of rows, each resting on one selected row, drawn in the middle
// band. The row counts are read from the data source when it is set and on each reload; a
// component without rows has no selection (-1). A drag or the mouse wheel turns the wheel under
// the pointer (a row a notch), a click on a row turns it there; each rest is reported to the
// delegate.
class PickerView : public View {
 public:
  static constexpr double defaultRowHeight = 36;

  PickerView();
  explicit PickerView(const Rect& frame);

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

  int numberOfComponents() const { return static_cast<int>(rows_.size()); }
  int numberOfRowsInComponent(int component) const;
  // Reads the counts again; a selection beyond the new end moves to the last row.
  void reloadAllComponents();
  void reloadComponent(int component);

  int selectedRowInComponent(int component) const;
  // Turns a wheel to a row (kept within the rows) without telling the delegate.
  void selectRow(int row, int component, bool animated = false);
  // The user turns a wheel and lets it rest on `row` (kept within the rows): selects it and
  // tells the delegate. False when the component has no rows.
  bool spinToRow(int row, int component);

  // The delegate's title of a row (empty without a delegate).
  std::string titleForRow(int row, int component);

  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);

  Size sizeThatFits(Size size) const override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  bool mousePressed(Point point) override;
  void mouseMoved(Point point) override;
  void mouseReleased(Point point, bool inside) override;
  bool wheelScrolled(Point point, Point delta) override;

 private:
  Rect componentRect(int component);
  double rowHeight(int component);
  int componentAt(Point point);
  int clampRow(int row, int component) const;

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<int> rows_;
  std::vector<int> selected_;
  Font font_ = Font::systemFontOfSize(21);
  Color textColor_ = Color::blackColor();
  // Pointer tracking: the wheel being turned and how far, in points.
  int dragComponent_ = -1;
  Point pressPoint_;
  double dragOffset_ = 0;
  bool dragged_ = false;
  // The wheel: the column it last turned and its movement not yet amounting to a row.
  int wheelComponent_ = -1;
  double wheelTravel_ = 0;
};

}  // namespace ui
