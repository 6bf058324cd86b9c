#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace ui {

class HorizontalPicker;

// Where a horizontal picker's items come from.
class HorizontalPickerDataSource {
 public:
  virtual ~HorizontalPickerDataSource() = default;
  virtual int numberOfItems(HorizontalPicker&) = 0;
  virtual std::string titleForItem(HorizontalPicker&, int item) = 0;
};

// Told of selections; asked for the room around an item's title. Every method is optional.
class HorizontalPickerDelegate {
 public:
  virtual ~HorizontalPickerDelegate() = default;
  virtual void didSelectItem(HorizontalPicker&, int item) {}
  // Extra room beside (width, on each side) and above and below (height) an item's title.
  virtual Size marginForItem(HorizontalPicker&, int item) { return {}; }
};

}  // namespace ui
