/*
 * Turns a scroll view's delegate calls into a list of strings that tests can compare with an
 * expected sequence.
 */
#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <string>
#include <vector>

namespace uitest {

// Records a scroll view's delegate calls by name; a run of did-scroll calls counts once.
class ScrollCalls : public ui::ScrollViewDelegate {
 public:
  std::vector<std::string> log;
  void scrollViewDidScroll(ui::ScrollView&) override {
    // The check looks at the last entry alone, so scrolling before and after another call gives
    // two entries: a bounce logs didScroll once while dragging and once while decelerating.
    if (log.empty() || log.back() != "didScroll") log.push_back("didScroll");
  }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override { log.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { log.push_back("didEndScrollingAnimation"); }
};

}  // namespace uitest
