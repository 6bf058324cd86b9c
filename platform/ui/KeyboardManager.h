#pragma once

namespace ui {

// The app-wide keyboard avoider's switch. The desktop has no on-screen keyboard to avoid, so the
// switch only records what screens ask for.
class KeyboardManager {
 public:
  static KeyboardManager& shared();
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isAutoToolbarEnabled() const { return toolbar_; }
  void setAutoToolbarEnabled(bool enabled) { toolbar_ = enabled; }

 private:
  bool enabled_ = true;
  bool toolbar_ = true;
};

}  // namespace ui
