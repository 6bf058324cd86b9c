#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class RKAdsModel;
class RKManagerStoreModel;

namespace ui {
class AlertView;
class Button;
class Label;
class TableView;
}  // namespace ui

// The merchant's hub for one managed shop: a header with the shop's counters, balance and
// privilege buttons, the ad tools and the newest online ads, and the way to every merchant screen
// of the shop. The shop's record is loaded on every appearance; until the first one has arrived
// the actions wait. Recharge, ad release, goods release, time-limited offers and the two
// privileges need an approved shop, and ad release also at least 100 usable answers.
class RKStoreViewController : public RKBaseController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr const char* kUsableCountKey = "USERDEFAULTS_STORE_USABLE_COUNT";
  static constexpr const char* kPayMarkKey = "USERDEFAULTS_ALIPAY_PAYMARK";
  static constexpr const char* kOrderNumKey = "USERDEFAULTS_ALIPAY_ORDERNUM";
  static constexpr const char* kOrderPendingMessage = "订单处理中，请稍后…";
  // An empty shop id, or a pushed one that is no plain number, never reaches the service.
  static constexpr const char* kBadStoreIdMessage = "店铺信息有误";
  static constexpr const char* kRefusedTitle = "您的商家申请失败";
  static constexpr const char* kRefusedMessage = "您可以重新编辑审核失败的信息，再次提交审核";
  static constexpr const char* kInReviewMessage = "您的商家申请正在审核中";
  static constexpr const char* kLowCountTitle = "可投放次数不足,立即充值？";
  static constexpr int kEditButtonTag = 1;
  // The least usable answer count that lets an ad out.
  static constexpr long long kLeastUsableCount = 100;

  // Where the shop id comes from: the service's own list, or a push that launched the app (outside
  // text, which must be a plain number).
  enum class StoreIdOrigin { Service, Push };

  explicit RKStoreViewController(std::string storeId, StoreIdOrigin origin = StoreIdOrigin::Service);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  const std::string& storeId() const { return storeId_; }
  // The record of the last successful load; null until the first.
  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  const std::vector<std::shared_ptr<RKAdsModel>>& adsArr() const { return adsArr_; }

  // ---- actions ----
  void clickStoreDetail();
  void clickPurchaseAdBtn();
  void releaseAdBtn();
  void releaseGoodsBtn();
  void clickOnlineBtn();
  void clickAdManageWithTag(long tag);
  void clickWantToGo();
  void clickConsume();
  void clickVIP();
  void clickOvbVIP();
  void clickGoodsList();
  void clickMoney();
  // Asks the service about a trade order that has just been paid, once per payment.
  void checkPayResult();

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::Label>& surplusCountLab() const { return surplusCountLab_; }
  const std::shared_ptr<ui::Button>& purchaseAdBtn() const { return purchaseAdBtn_; }
  const std::shared_ptr<ui::Button>& releaseAdButton() const { return releaseAdBtn_; }
  const std::shared_ptr<ui::Button>& releaseGoodsButton() const { return releaseGoodsBtn_; }

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) override;

 private:
  void setUI();
  void buildBottomView();
  void loadStore();
  void getOnlineAds(const std::string& shopId);
  void setActionsEnabled(bool enabled);
  // Whether the action may go on; otherwise shows the refused or the in-review alert.
  bool passesAuditGate(const std::string& inReviewTitle);
  void showRefusedAlert();
  // Pushes a screen of the factory with its arguments.
  void open(const char* storyboard, const char* identifier, const Json& arguments, bool hidesBottomBar = false);
  void openPrivilegeEditor(bool isOVMoney);

  std::string storeId_;
  bool storeIdIsValid_ = false;
  bool badStoreIdShown_ = false;
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  std::vector<std::shared_ptr<RKAdsModel>> adsArr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Label> surplusCountLab_;
  std::shared_ptr<ui::Button> purchaseAdBtn_, releaseAdBtn_, releaseGoodsBtn_;
  std::weak_ptr<ui::AlertView> refusedAlert_;
};
