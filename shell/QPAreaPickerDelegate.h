#pragma once

class QPAreaPickerView;

// Hears of the area picker's changes and of its two buttons. Every operation is optional.
class QPAreaPickerDelegate {
 public:
  virtual ~QPAreaPickerDelegate() = default;
  // After every wheel movement, once the place is complete again.
  virtual void pickerDidChaneStatus(QPAreaPickerView& picker) {}
  virtual void pickerDidClickDone(QPAreaPickerView& picker) {}
  virtual void pickerDidClickCancel(QPAreaPickerView& picker) {}
};
