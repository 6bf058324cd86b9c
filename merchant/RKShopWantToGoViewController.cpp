/*
 * Adds a status filter to the paged order list. The bar button slides a panel down over a dimming
 * button; choosing a row stores the new title and status, reloads the list and closes the panel.
 * The base class reads the status through status() when it requests a page, so the filter has to
 * be stored before a reload. filterTitle_ decides which row is checked, filterIdStr_ what is
 * requested, and clickFilterBtn changes the two together.
 */
#include "merchant/RKShopWantToGoViewController.h"

#include "merchant/RKShopWantGoCell.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/RKCustomButton.h"
#include "shell/UIColor+HexString.h"

void RKShopWantToGoViewController::viewDidLoad() {
  setTitle(kTitle);
  setRightBarButtonWithTitle(filterTitle_);
  // The base builds the table and starts the first load with the empty status of the first filter.
  // The panel is built afterwards so that its views are added above the table.
  RKShopTradeListViewController::viewDidLoad();
  buildFilterPanel();
}

void RKShopWantToGoViewController::setRightBarButtonWithTitle(const std::string& title) {
  // The title is kept because clickRightBtn compares it with the filter labels to place the check
  // mark.
  filterTitle_ = title;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButtonWithImage("", title, 1, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKShopWantToGoViewController>(weak.lock())) self->clickRightBtn();
  });
}

void RKShopWantToGoViewController::buildFilterPanel() {
  auto root = view();
  const double width = root->bounds().width();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();

  // Behind the panel: dims the list and closes the panel when tapped.
  bgBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, root->bounds());
  bgBtn_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));
  bgBtn_->setHidden(true);
  auto close = [weak] {
    if (auto self = std::dynamic_pointer_cast<RKShopWantToGoViewController>(weak.lock())) self->clickBgBtn();
  };
  bgBtn_->addAction(ui::ControlEvent::TouchUpInside, close);
  // Escape and Return close the open panel as a tap beside it does: the filter stays as it is.
  bgBtn_->setEscapeAction(close);
  bgBtn_->setReturnAction(close);
  root->addSubview(bgBtn_);

  // Five rows of 44 make the panel 220 high. With its top at -300 its bottom lies at -80, so it is
  // wholly out of sight while closed.
  filterView_ = std::make_shared<ui::View>(ui::Rect(0, kPanelHiddenTop, width, kFilterRowHeight * kFilters.size()));
  filterView_->setBackgroundColor(ui::Color::whiteColor());
  // The tag is the index into kFilters, filterButtons_ and checkMarks_ alike. All three hold five
  // entries, so a new filter means enlarging each of them.
  for (std::size_t tag = 0; tag < kFilters.size(); ++tag) {
    const double y = kFilterRowHeight * static_cast<double>(tag);
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, y, width, kFilterRowHeight));
    button->setTag(static_cast<int>(tag));
    button->setTitle(std::string(kFilters[tag].label));
    button->setTitleColor(HexString::colorWithHexString("#333333"));
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets({0, 15, 0, 0});
    const int filterTag = static_cast<int>(tag);
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, filterTag] {
      if (auto self = std::dynamic_pointer_cast<RKShopWantToGoViewController>(weak.lock())) {
        self->clickFilterBtn(filterTag);
      }
    });
    filterView_->addSubview(button);
    filterButtons_[tag] = button;
    // The mark is centred in its row: 12 above, 20 high, 12 below.
    auto mark = std::make_shared<ui::ImageView>(ui::Rect(width - 35, y + 12, 20, 20));
    mark->setImage(ui::Image::named("list_selected"));
    mark->setHidden(true);
    filterView_->addSubview(mark);
    checkMarks_[tag] = mark;
    // The line takes the last half point of the row; for tag 1 the row starts at 44 and the line
    // at 87.5.
    auto line = std::make_shared<ui::View>(ui::Rect(15, y + kFilterRowHeight - 0.5, width - 15, 0.5));
    line->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
    filterView_->addSubview(line);
  }
  root->addSubview(filterView_);
}

void RKShopWantToGoViewController::setPanelTop(double top) {
  ui::Rect frame = filterView_->frame();
  frame.origin.y = top;
  filterView_->setFrame(frame);
}

void RKShopWantToGoViewController::clickRightBtn() {
  sdk::Analytics::shared().event("wishlist_filter");
  // The panel does not exist before viewDidLoad has finished; the tap is still counted by then.
  if (!filterView_) return;
  bgBtn_->setHidden(false);
  for (std::size_t i = 0; i < kFilters.size(); ++i) {
    // Compares the text of the title with each label, so exactly the current filter is checked as
    // long as the labels differ.
    checkMarks_[i]->setHidden(filterTitle_ != kFilters[i].label);
  }
  // The dimming button comes forward first and the panel second; the other way round the button
  // would cover the panel and take its taps.
  view()->bringSubviewToFront(bgBtn_.get());
  view()->bringSubviewToFront(filterView_.get());
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(kPanelSeconds, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKShopWantToGoViewController>(weak.lock())) {
      self->setPanelTop(kPanelShownTop);
    }
  });
}

void RKShopWantToGoViewController::clickFilterBtn(int tag) {
  // The tag indexes kFilters directly below, so a value outside 0 to 4 is ignored.
  if (tag < 0 || tag >= static_cast<int>(kFilters.size())) return;
  setRightBarButtonWithTitle(kFilters[tag].label);
  const std::string chosen = kFilters[tag].status;
  // Must be compared before filterIdStr_ is overwritten, or no choice would ever count as a
  // change. From "", tag 2 gives "1" and restarts the list; choosing tag 2 again only refreshes
  // it.
  const bool changed = chosen != filterIdStr_;
  filterIdStr_ = chosen;
  // Another filter asks again whatever is under way; the same one is a plain refresh.
  if (changed && pager()) {
    pager()->restart();
  } else {
    refreshData();
  }
  clickBgBtn();
}

void RKShopWantToGoViewController::clickBgBtn() {
  if (!filterView_) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      kPanelSeconds,
      [weak] {
        if (auto self = std::dynamic_pointer_cast<RKShopWantToGoViewController>(weak.lock())) {
          self->setPanelTop(kPanelHiddenTop);
        }
      },
      [weak](bool) {
        if (auto self = std::dynamic_pointer_cast<RKShopWantToGoViewController>(weak.lock())) {
          // The dimming button is hidden only when the slide has ended, so the list stays dimmed
          // while the panel moves away.
          self->bgBtn_->setHidden(true);
        }
      });
}

std::string RKShopWantToGoViewController::cellIdentifier() const { return RKShopWantGoCell::kIdentifier; }

std::shared_ptr<ui::TableViewCell> RKShopWantToGoViewController::makeCell() const {
  return std::make_shared<RKShopWantGoCell>();
}

void RKShopWantToGoViewController::fillCell(ui::TableViewCell& cell, const RKShopOrderModel& order) const {
  // The base hands over a plain table cell; one of another type is left unfilled.
  if (auto* row = dynamic_cast<RKShopWantGoCell*>(&cell)) row->setCellWithModel(order);
}

double RKShopWantToGoViewController::rowHeight() const { return RKShopWantGoCell::kHeight; }
