#pragma once

#include <string>

namespace ui {

class PickerView;

// Titles and sizes of a wheel picker's rows, and the user's choices. Every method is optional.
class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::string titleForRow(PickerView&, int row, int component) { return {}; }
  // A wheel came to rest on a row because the user turned it (not for selectRow).
  virtual void didSelectRow(PickerView&, int row, int component) {}
  // 0: the picker's own row height, or an equal share of the width.
  virtual double rowHeightForComponent(PickerView&, int component) { return 0; }
  virtual double widthForComponent(PickerView&, int component) { return 0; }
};

}  // namespace ui
