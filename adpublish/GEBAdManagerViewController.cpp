/*
 * Builds the three-tab ad screen and keeps tabs, underline and scroll position in step. A tab tap
 * and a finished swipe both end in reSetScrollViewWithTag, where one tag from 0 to 2 selects the
 * button, the underline's place and the page offset. The pages load their own ads and report taps
 * through blocks, which open the detail screen or, if enough placements are left, the editor.
 */
#include "adpublish/GEBAdManagerViewController.h"

#include "adpublish/GEBADManagerItemVC.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/UIColor+HexString.h"

#include <cmath>

void GEBAdManagerViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  const ui::Rect bounds = root->bounds();
  const double barBottom = 64;

  // The bar turns clear while the screen shows, so the tab bar's red runs up behind it.
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, bounds.width(), barBottom + kTabHeight));
  topView_->setBackgroundColor(HexString::colorWithHexString(kTabColor));
  root->addSubview(topView_);
  // On a view 375 wide each tab is 125 wide, and tags 0, 1 and 2 put them at x = 0, 125 and 250.
  const double tabWidth = bounds.width() / 3;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto tab = [&](const char* title, long tag) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(tabWidth * static_cast<double>(tag), barBottom, tabWidth, kTabHeight));
    button->setTag(static_cast<int>(tag));
    button->setTitle(std::string(title));
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setTitleColor(ui::Color::white(1, 0.7));
    // The disabled look marks the chosen tab: full white against the faded white of the others.
    // Being disabled, it also ignores further taps.
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateDisabled);
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, tag] {
      if (auto self = std::dynamic_pointer_cast<GEBAdManagerViewController>(weak.lock())) self->clickTopViewBtn(tag);
    });
    topView_->addSubview(button);
    return button;
  };
  onlineBtn_ = tab(kOnlineTitle, 0);
  reviewBtn_ = tab(kReviewTitle, 1);
  offlineBtn_ = tab(kOfflineTitle, 2);
  // Matches the starting values of lineCenter_ and lineWidth_, which describe the first tab.
  onlineBtn_->setEnabled(false);
  lineImg_ = std::make_shared<ui::View>();
  lineImg_->setBackgroundColor(ui::Color::whiteColor());
  topView_->addSubview(lineImg_);
  // Needs the first tab, the line and topView_ in place, as it reads or sets the frames of all
  // three.
  placeLine();

  const double top = barBottom + kTabHeight;
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, top, bounds.width(), bounds.height() - top));
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setBounces(false);
  root->addSubview(scrollView_);
  // The pages stand one screen width apart, the same step reSetScrollViewWithTag scrolls by;
  // change both together. makePage reads scrollView_'s bounds, so the scroll view has to exist
  // first.
  const double width = ui::Window::screenSize().width;
  onlineVC_ = makePage(0, 0);
  reviewVC_ = makePage(1, width);
  offlineVC_ = makePage(2, 2 * width);
  // A content height of 0 leaves only sideways scrolling here; each page's table scrolls up and
  // down by itself.
  scrollView_->setContentSize({3 * width, 0});
  scrollView_->setDelegate(selfAs<ui::ScrollViewDelegate>());
}

std::shared_ptr<GEBADManagerItemVC> GEBAdManagerViewController::makePage(unsigned kind, double x) {
  auto page = std::make_shared<GEBADManagerItemVC>(kind);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // This screen owns the page and the page owns the block, so a strong pointer to the screen would
  // make a cycle that never frees either.
  page->setClickCellBlock([weak](const std::shared_ptr<RKAdsModel>& ad, long row) {
    if (auto self = std::dynamic_pointer_cast<GEBAdManagerViewController>(weak.lock())) self->clickCellWith(ad, row);
  });
  page->setClickCellBtnBlock([weak](const std::shared_ptr<RKAdsModel>& ad, const std::shared_ptr<RKManagerStoreModel>& shop) {
    if (auto self = std::dynamic_pointer_cast<GEBAdManagerViewController>(weak.lock())) self->clickCellBtnWith(ad, shop);
  });
  addChildViewController(page);
  page->placeAt({x, 0, scrollView_->bounds().width(), scrollView_->bounds().height()});
  scrollView_->addSubview(page->view());
  return page;
}

void GEBAdManagerViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  setNavigationBarColor(ui::Color::clearColor());
  // Coming back from the detail or editor screen passes here too, so all three lists ask again for
  // their first page, not just the visible one.
  for (const auto& page : {onlineVC_, reviewVC_, offlineVC_}) page->refreshDataWithStore(storeInfo_);
}

// With tabs 125 wide the first tab's centre is 62.5. For the second, lineCenter_ is 125 and
// lineWidth_ 95, so the line starts at 187.5 - 47.5 = 140. It is 2 high and ends 1 above the bar's
// lower edge.
void GEBAdManagerViewController::placeLine() {
  const double centre = onlineBtn_->frame().midX() + lineCenter_;
  lineImg_->setFrame({centre - lineWidth_ / 2, topView_->bounds().height() - 3, lineWidth_, 2});
}

void GEBAdManagerViewController::clickTopViewBtn(long tag) { reSetScrollViewWithTag(tag); }

void GEBAdManagerViewController::reSetScrollViewWithTag(long tag) {
  for (const auto& sub : topView_->subviews()) {
    auto button = std::dynamic_pointer_cast<ui::Button>(sub);
    // topView_ also holds the underline, which the cast to a button filters out.
    if (button && sub->tag() >= 0 && sub->tag() <= 3) button->setEnabled(sub->tag() != tag);
  }
  sdk::Analytics::shared().event(tag == 0   ? "myshop_admanagement_online"
                                 : tag == 1 ? "myshop_admanagement_checkad"
                                            : "myshop_admanagement_offline");
  if (tag == 0) {
    lineCenter_ = 0;
    lineWidth_ = 65;
  } else if (tag == 1) {
    lineCenter_ = reviewBtn_->frame().midX() - onlineBtn_->frame().midX();
    lineWidth_ = 95;
  } else {
    lineCenter_ = offlineBtn_->frame().midX() - onlineBtn_->frame().midX();
    lineWidth_ = 65;
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The new centre and width are stored above, but the frame changes only inside the block, which
  // is what makes the line slide.
  ui::View::animate(0.25, [weak] {
    if (auto self = std::dynamic_pointer_cast<GEBAdManagerViewController>(weak.lock())) self->placeLine();
  });
  scrollView_->setContentOffset({static_cast<double>(tag) * ui::Window::screenSize().width, 0}, true);
}

void GEBAdManagerViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Both values are cut to whole numbers before dividing: offset 750 over width 375 gives tag 2. A
  // width of 0 must return first, or the division would fail.
  const long width = static_cast<long>(scrollView.bounds().width());
  if (width <= 0) return;
  reSetScrollViewWithTag(static_cast<long>(scrollView.contentOffset().x) / width);
}

void GEBAdManagerViewController::clickCellWith(const std::shared_ptr<RKAdsModel>& ad, long row) {
  if (!ad || !navigationController()) return;
  // The next screen is created by name and receives plain dictionaries, so these keys are its
  // interface. The shop is left out when none is set.
  Json arguments{{"adInfo", ad->toDictionary()}, {"rowInAdArr", row}};
  if (storeInfo_) arguments["storeInfo"] = storeInfo_->toDictionary();
  auto screen = ui::ScreenFactory::instantiate("RKAdPublish", "RKAdManagerDetailViewController", arguments);
  if (!screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(screen, true);
}

// The shop handed over by the page is ignored; the editor gets this screen's storeInfo_.
void GEBAdManagerViewController::clickCellBtnWith(const std::shared_ptr<RKAdsModel>& ad,
                                                  const std::shared_ptr<RKManagerStoreModel>&) {
  if (!ad) return;
  const long long usable = foundation::UserDefaults::standardUserDefaults().integerForKey(kUsableCountKey);
  // The limit itself passes: 99 brings the alert, 100 opens the editor. A count never stored reads
  // 0 and brings the alert.
  if (usable < kLeastUsableCount) {
    auto alert = std::make_shared<ui::AlertView>("", kLowCountMessage, std::nullopt, std::vector<std::string>{"确定"});
    alert->show();
    return;
  }
  if (!navigationController()) return;
  // No template: the editor takes the old ad's type from the ad itself.
  Json arguments{{"adInfo", ad->toDictionary()}};
  if (storeInfo_) arguments["storeInfo"] = storeInfo_->toDictionary();
  auto screen = ui::ScreenFactory::instantiate("RKAdPublish", "RKAdEditViewController", arguments);
  if (screen) navigationController()->pushViewController(screen, true);
}
