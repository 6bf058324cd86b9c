/*
 * Declares the screen that holds a shop's three ad lists and moves between them by tab or swipe.
 * The owner sets the shop before the screen appears; viewDidLoad builds tabs and pages, and
 * viewWillAppear hands the shop to each page. The underline's two numbers are shared state,
 * written when a tab is chosen and read when the line is placed.
 */
#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>

// Declarations are enough here because the class holds these types only through shared pointers.
class GEBADManagerItemVC;
class RKAdsModel;
class RKManagerStoreModel;

namespace ui {
class Button;
class ScrollView;
class View;
}  // namespace ui

// The merchant's ads of one shop: three lists side by side under three tabs (on line, in audit or
// rejected, off line), each reloaded every time the screen comes into view.
class GEBAdManagerViewController : public RKBaseController, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kTitle = "广告管理";
  static constexpr const char* kTabColor = "#e3383e";
  static constexpr const char* kOnlineTitle = "已上线";
  static constexpr const char* kReviewTitle = "审核中/未通过";
  static constexpr const char* kOfflineTitle = "已下线";
  static constexpr const char* kUsableCountKey = "USERDEFAULTS_STORE_USABLE_COUNT";
  static constexpr const char* kLowCountMessage = "可投放次数不足，请充值";
  // Smallest stored count that still lets a row's button open the editor.
  static constexpr long long kLeastUsableCount = 100;
  // Sets the tabs' height and also where the scroll view begins, directly below them.
  static constexpr double kTabHeight = 44;

  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  // Only stores the shop; the lists take it up the next time the screen appears.
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) { storeInfo_ = std::move(storeInfo); }

  // The pages and the views below are null until viewDidLoad has run.
  const std::shared_ptr<GEBADManagerItemVC>& onlineVC() const { return onlineVC_; }
  const std::shared_ptr<GEBADManagerItemVC>& reviewVC() const { return reviewVC_; }
  const std::shared_ptr<GEBADManagerItemVC>& offlineVC() const { return offlineVC_; }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Button>& onlineBtn() const { return onlineBtn_; }
  const std::shared_ptr<ui::Button>& reviewBtn() const { return reviewBtn_; }
  const std::shared_ptr<ui::Button>& offlineBtn() const { return offlineBtn_; }
  const std::shared_ptr<ui::View>& lineImg() const { return lineImg_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  // A distance from the first tab's centre, not a position: 0 for the first tab, 125 for the
  // second when tabs are 125 wide.
  double lineCenterConstraint() const { return lineCenter_; }
  double lineImgWidthConstraints() const { return lineWidth_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void clickTopViewBtn(long tag);
  void reSetScrollViewWithTag(long tag);
  void clickCellWith(const std::shared_ptr<RKAdsModel>& ad, long row);
  void clickCellBtnWith(const std::shared_ptr<RKAdsModel>& ad, const std::shared_ptr<RKManagerStoreModel>& storeInfo);
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  std::shared_ptr<GEBADManagerItemVC> makePage(unsigned kind, double x);
  void placeLine();

  // May be null; the screens opened from here then get no shop argument.
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  std::shared_ptr<GEBADManagerItemVC> onlineVC_, reviewVC_, offlineVC_;
  std::shared_ptr<ui::View> topView_, lineImg_;
  std::shared_ptr<ui::Button> onlineBtn_, reviewBtn_, offlineBtn_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  // These defaults describe the first tab, so the line can be placed before a tab is chosen.
  double lineCenter_ = 0;
  double lineWidth_ = 65;
};
