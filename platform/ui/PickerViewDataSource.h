#pragma once

namespace ui {

class PickerView;

// Where a wheel picker's rows come from.
class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView&) = 0;
  virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

}  // namespace ui
