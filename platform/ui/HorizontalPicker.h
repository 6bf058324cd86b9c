#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/HorizontalPickerDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class HorizontalPickerStyle {
  Flat = 0,
  // Items away from the centre are turned away and fade, as on a wheel.
  ThreeD = 1,
};

// A row of titles that scrolls sideways and rests with the selected item in the centre, drawn in
// the highlighted font and colour. Drags and the wheel move it; it settles on the nearest item.
class HorizontalPicker : public View {
 public:
  HorizontalPicker();
  explicit HorizontalPicker(const Rect& frame);

  std::shared_ptr<HorizontalPickerDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<HorizontalPickerDataSource> dataSource);
  std::shared_ptr<HorizontalPickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<HorizontalPickerDelegate> delegate);

  // Reads the items again; a selection beyond the new end moves to the last item.
  void reloadData();
  int numberOfItems() const { return static_cast<int>(titles_.size()); }
  const std::string& titleForItem(int item) const;
  // -1 while there are no items.
  int selectedItem() const { return selected_; }
  // Selects an item (kept within the items), brings it to the centre and tells the delegate, as
  // the toolkit's horizontal pickers do.
  void selectItem(int item, bool animated);
  // The user taps an item: the same as selectItem.
  bool tapItem(int item);
  // A finger drags the row by `dx` points and lets go: it rests on the item nearest the centre.
  void dragBy(double dx);

  // Where an item's box lies now, in the picker's coordinates.
  Rect frameOfItem(int item) const;

  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Font& highlightedFont() const { return highlightedFont_; }
  void setHighlightedFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  const Color& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(const Color& color);
  double interitemSpacing() const { return spacing_; }
  void setInteritemSpacing(double spacing);
  // How strongly the 3D style turns the items (0: not at all).
  double fisheyeFactor() const { return fisheye_; }
  void setFisheyeFactor(double factor);
  HorizontalPickerStyle pickerViewStyle() const { return style_; }
  void setPickerViewStyle(HorizontalPickerStyle style);
  // Without the mask the items do not fade out towards both ends.
  bool isMaskDisabled() const { return maskDisabled_; }
  void setMaskDisabled(bool disabled);

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  bool mousePressed(Point point) override;
  void mouseMoved(Point point) override;
  void mouseReleased(Point point, bool inside) override;
  bool wheelScrolled(Point point, Point delta) override;

 private:
  void measure();
  double centreOf(int item) const;  // along the row, from its start
  int itemNearest(double position) const;
  void settle();

  std::weak_ptr<HorizontalPickerDataSource> dataSource_;
  std::weak_ptr<HorizontalPickerDelegate> delegate_;
  std::vector<std::string> titles_;
  std::vector<double> widths_;
  int selected_ = -1;
  // How far the row is moved from resting on the selected item (positive: moved right).
  double drift_ = 0;
  Font font_ = Font::systemFontOfSize(20);
  Font highlightedFont_ = Font::boldSystemFontOfSize(20);
  Color textColor_ = Color::darkGrayColor();
  Color highlightedTextColor_ = Color::blackColor();
  double spacing_ = 0;
  double fisheye_ = 0.0001;
  HorizontalPickerStyle style_ = HorizontalPickerStyle::ThreeD;
  bool maskDisabled_ = false;
  Point pressPoint_;
  bool dragged_ = false;
  double wheelTravel_ = 0;  // wheel distance short of a whole notch
};

}  // namespace ui
