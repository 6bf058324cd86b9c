#pragma once

#include <optional>

namespace ui {

class View;

// Delivers a tap on `view` as a finger's would reach it: to the control, the view with tap
// gestures, or the row or grid item it lies in (an input starts editing), which answers whether
// it acted; every view on the way up must take touches. Absent when nothing there takes taps.
std::optional<bool> deliverTap(View& view);

}  // namespace ui
