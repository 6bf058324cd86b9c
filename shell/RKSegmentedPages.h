#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class SegmentedControl;
class ViewController;
}  // namespace ui

// Two pages of one screen that a two-segment control in the screen's bar switches. Both pages
// load when the screen sets them up and keep their rows while out of sight; only the page on show
// is a child of the screen. A member of the screen it serves.
class RKSegmentedPages {
 public:
  struct Layout {
    double controlHeight = 30;
    // Where the pages start: 0 fills the screen, otherwise they sit below the bar from the start.
    double pagesTop = 0;
    // Room left free below the pages: a tab bar's height for a screen of a tab, so that the
    // pages' last rows end above the bar instead of under it.
    double pagesBottom = 0;
  };
  // Told the index of the page about to show, before it is framed.
  using SwitchHandler = std::function<void(int index)>;

  // Adds both pages to `owner`, puts the control in its bar and shows the first page.
  void setUp(ui::ViewController& owner, const std::vector<std::string>& titles,
             std::shared_ptr<ui::ViewController> first, std::shared_ptr<ui::ViewController> second,
             const Layout& layout, SwitchHandler onSwitch = {});

  // Shows the page of that segment; another index, or pages not set up yet, does nothing.
  void switchView(int index);

  const std::shared_ptr<ui::SegmentedControl>& segmentControl() const { return segmentControl_; }
  const std::shared_ptr<ui::ViewController>& currentPage() const { return currentPage_; }

 private:
  void framePage(ui::ViewController& page) const;

  ui::ViewController* owner_ = nullptr;
  Layout layout_;
  SwitchHandler onSwitch_;
  std::shared_ptr<ui::ViewController> pages_[2];
  std::shared_ptr<ui::SegmentedControl> segmentControl_;
  std::shared_ptr<ui::ViewController> currentPage_;
};
