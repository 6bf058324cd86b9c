#pragma once

namespace ui {

class ScrollView;

// Told about scrolling; every method is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  // Every change of the content offset, whatever caused it.
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  // The end of an animated setContentOffset or scroll-to-row.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

}  // namespace ui
