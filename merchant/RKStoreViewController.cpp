/*
 * Runs the home screen of one managed shop: it loads the shop's record, then its online ads, and
 * turns taps into pushed screens. viewWillAppear starts loadStore, whose reply fills storeInfo_,
 * enables the actions and asks getOnlineAds for the rows of section 2. The table callbacks read
 * storeInfo_ and adsArr_, so a reload must follow a change to either. The actions return early
 * while storeInfo_ is null, and those that publish, recharge or set a privilege also go through
 * passesAuditGate before the next screen is pushed. Replies hold the screen weakly and do nothing
 * once it is gone.
 */
#include "merchant/RKStoreViewController.h"

#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "merchant/JMVVIPViewController.h"
#include "merchant/RKAdManageCell.h"
#include "merchant/RKMerchantStoryboard.h"
#include "merchant/RKOnlineAdCell.h"
#include "merchant/RKStoreTopCell.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/NumberFormat.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

namespace {

foundation::UserDefaults& RKStoreViewControllerDefaults() { return foundation::UserDefaults::standardUserDefaults(); }

// Accepts 1 to 20 characters, all of them '0' to '9'. A sign, a space or a letter fails, so "1024"
// passes while "-5" and "12a" do not. The text is never converted, so a long id cannot overflow.
bool RKStoreViewControllerIsDigits(const std::string& text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The disabled title colour is what shows the user that setActionsEnabled(false) is in force;
// background and border stay the same in both states. The caller sets the frame and the action.
std::shared_ptr<ui::Button> RKStoreViewControllerPanelButton(const std::string& title, bool red) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle(title);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  button->setTitleColor(red ? ui::Color::whiteColor() : HexString::colorWithHexString("#333333"));
  button->setTitleColor(HexString::colorWithHexString("#bbbbbb"), ui::ControlStateDisabled);
  button->setBackgroundColor(red ? HexString::colorWithHexString("#e3383e") : ui::Color::whiteColor());
  button->setCornerRadius(4);
  button->setBorderWidth(1);
  button->setBorderColor(HexString::colorWithHexString("#e4e4e4"));
  return button;
}

}  // namespace

// Validity is settled once here, and loadStore reads the flag on each appearance. From a push,
// "1024" is valid and "12a" is not; from the service both are. The body tests the member storeId_,
// because the parameter has already been moved from.
RKStoreViewController::RKStoreViewController(std::string storeId, StoreIdOrigin origin)
    : storeId_(std::move(storeId)) {
  // An id of the service's reaches the request through the service layer's own path rule; an
  // empty one names no shop at all, whoever gave it.
  storeIdIsValid_ = !storeId_.empty() && (origin == StoreIdOrigin::Service || RKStoreViewControllerIsDigits(storeId_));
}

void RKStoreViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
}

void RKStoreViewController::setUI() {
  // The header's picture reaches under the clear bar.
  setExtendedLayoutIncludesOpaqueBars(true);
  // With automatic insets the table's content would start below the bar and leave a gap above the
  // header's picture.
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  setRightBarButtonWithImage("ic_edit", std::nullopt, kEditButtonTag, [this] { clickStoreDetail(); });

  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  // cellForRow dequeues by these three identifiers, so a new kind of row needs its registration
  // here as well.
  tableView_->registerCell(RKStoreTopCell::kIdentifier, [] { return std::make_shared<RKStoreTopCell>(); });
  tableView_->registerCell(RKAdManageCell::kIdentifier, [] { return std::make_shared<RKAdManageCell>(); });
  tableView_->registerCell(RKOnlineAdCell::kIdentifier, [] { return std::make_shared<RKOnlineAdCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  // The order matters: the footer needs the finished panel, and setActionsEnabled skips buttons
  // that do not exist yet, so calling it earlier would leave them tappable before a record has
  // arrived.
  buildBottomView();
  tableView_->setTableFooterView(bottomView_);
  setActionsEnabled(false);
}

// Lays the panel out by hand from the view's width at this moment. With a width of 375 the two
// upper buttons are (375 - 45) / 2 = 165 wide: the left one spans 15 to 180, the right one 195 to
// 360, which gives 15 points at both edges and 15 between them.
void RKStoreViewController::buildBottomView() {
  const double width = view()->bounds().width();
  bottomView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, 150}});
  bottomView_->setBackgroundColor(ui::Color::whiteColor());

  auto caption = std::make_shared<ui::Label>(ui::Rect{{15, 14}, {120, 20}});
  caption->setText("可投放次数：");
  caption->setFont(ui::Font::systemFontOfSize(14));
  caption->setTextColor(HexString::colorWithHexString("#757575"));
  bottomView_->addSubview(caption);
  surplusCountLab_ = std::make_shared<ui::Label>(ui::Rect{{110, 14}, {width - 125, 20}});
  surplusCountLab_->setFont(ui::Font::boldSystemFontOfSize(16));
  surplusCountLab_->setTextColor(HexString::colorWithHexString("#e3383e"));
  bottomView_->addSubview(surplusCountLab_);

  purchaseAdBtn_ = RKStoreViewControllerPanelButton("充值", false);
  purchaseAdBtn_->setFrame({{15, 46}, {(width - 45) / 2, 40}});
  purchaseAdBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPurchaseAdBtn(); });
  bottomView_->addSubview(purchaseAdBtn_);
  releaseAdBtn_ = RKStoreViewControllerPanelButton("投放广告", true);
  releaseAdBtn_->setFrame({{30 + (width - 45) / 2, 46}, {(width - 45) / 2, 40}});
  releaseAdBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { releaseAdBtn(); });
  bottomView_->addSubview(releaseAdBtn_);
  releaseGoodsBtn_ = RKStoreViewControllerPanelButton("发布宝贝", false);
  releaseGoodsBtn_->setFrame({{15, 96}, {width - 30, 40}});
  releaseGoodsBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { releaseGoodsBtn(); });
  bottomView_->addSubview(releaseGoodsBtn_);
}

// Switches the three panel buttons and the edit button together. The header's counters and the ad
// tools are not covered; their handlers test storeInfo_ themselves.
void RKStoreViewController::setActionsEnabled(bool enabled) {
  for (const auto& button : {purchaseAdBtn_, releaseAdBtn_, releaseGoodsBtn_}) {
    if (button) button->setEnabled(enabled);
  }
  if (rightBarButton()) rightBarButton()->setEnabled(enabled);
}

// ---- appearance ---------------------------------------------------------------------------

void RKStoreViewController::viewWillAppear(bool animated) {
  setNavigationBarColor(ui::Color::clearColor());
  RKBaseController::viewWillAppear(animated);
  // The table was sized in viewDidLoad, and the view's bounds may have changed since then.
  if (tableView_) tableView_->setFrame(view()->bounds());
  // Loading on each appearance picks up changes made on the screens pushed from here, such as a
  // recharge or an edited shop.
  loadStore();
  checkPayResult();
}

void RKStoreViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // Tests the record held at this moment, normally the one from an earlier appearance, since the
  // load begun in viewWillAppear may still be under way. Status "2" is the refused state that
  // passesAuditGate also tests.
  if (storeInfo_ && storeInfo_->auditStatus.value_or("") == "2") showRefusedAlert();
}

void RKStoreViewController::loadStore() {
  if (!storeIdIsValid_) {
    // Said once when the screen opens, not again each time it comes back into view.
    if (!badStoreIdShown_) showAlertMessage(std::string(kBadStoreIdMessage));
    badStoreIdShown_ = true;
    return;
  }
  // The reply can arrive after the screen has been closed. A strong pointer in the block would
  // keep the closed screen alive until then.
  std::weak_ptr<RKStoreViewController> weak = selfAs<RKStoreViewController>();
  UJDataHelper::shareInstance().getManagerStoreInfoWithId(
      storeId_,
      [weak](std::shared_ptr<RKManagerStoreModel> record) {
        auto self = weak.lock();
        // A reply without a readable shop changes nothing, as a failure does.
        if (!self || !record) return;
        // The whole record is replaced, so edits made to the old shared record, such as the
        // privilege text cleared by releaseAdBtn, end with it.
        self->storeInfo_ = record;
        const Json count(record->pullOnAdvertisingNum.value_or(""));
        self->surplusCountLab_->setText(foundation::NumberFormat::decimal(
            static_cast<double>(foundation::integerValue(count))));
        auto& defaults = RKStoreViewControllerDefaults();
        // A missing count is stored as an empty Json value, which replaces the count of an earlier
        // load instead of leaving it there.
        defaults.setObject(kUsableCountKey, record->pullOnAdvertisingNum ? Json(*record->pullOnAdvertisingNum) : Json());
        defaults.synchronize();
        // Nothing disables the actions again after the first record, so when a later load fails
        // they go on working with the record already held.
        self->setActionsEnabled(true);
        self->tableView_->reloadData();
        // The ads wait for the record because its own id is preferred; storeId_ only stands in
        // when the record has none.
        self->getOnlineAds(record->id.value_or(self->storeId_));
      },
      {});
}

void RKStoreViewController::getOnlineAds(const std::string& shopId) {
  std::weak_ptr<RKStoreViewController> weak = selfAs<RKStoreViewController>();
  UJDataHelper::shareInstance().getAdStoreOnlineAdWithId(
      shopId, "1", "2",
      [weak](const std::optional<std::vector<std::shared_ptr<RKAdsModel>>>& ads) {
        auto self = weak.lock();
        // No list at all leaves the present rows alone, whereas an empty list is a real answer and
        // clears them.
        if (!self || !ads) return;
        self->adsArr_ = *ads;
        // The panel is the table's footer only while there are no online ads. bottomView_ keeps
        // the panel alive while it is detached, so it returns with its labels and button states
        // when the list becomes empty again.
        self->tableView_->setTableFooterView(self->adsArr_.empty() ? self->bottomView_ : nullptr);
        // Only section 2 is built from adsArr_, so the header and the ad tools need no rebuild.
        // The array must be replaced before this call, because the table asks numberOfRows for the
        // new count.
        self->tableView_->reloadSections({2}, ui::TableViewRowAnimation::None);
      },
      {});
}

void RKStoreViewController::checkPayResult() {
  auto& defaults = RKStoreViewControllerDefaults();
  // The mark makes this a one-time check: the appearance that finds it set clears it below, and
  // the next one returns here.
  if (!defaults.boolForKey(kPayMarkKey)) return;
  auto orderNo = defaults.stringForKey(kOrderNumKey);
  // Cleared before any reply: the check runs once per payment.
  defaults.setObject(kPayMarkKey, false);
  defaults.synchronize();
  // Without an order number there is nothing to ask about.
  if (!orderNo || orderNo->empty()) return;
  std::weak_ptr<RKStoreViewController> weak = selfAs<RKStoreViewController>();
  // Only the last block shows a message; the block before it is left empty, so that outcome passes
  // without one.
  RKDataHelper::shareInstance().getTradeOrderResultWithTradeId(
      *orderNo, {}, [weak](const std::optional<std::string>&) {
        if (auto self = weak.lock()) self->showAlertMessage(std::string(kOrderPendingMessage));
      });
}

// ---- gates ----------------------------------------------------------------------------------

bool RKStoreViewController::passesAuditGate(const std::string& inReviewTitle) {
  // Status "2" shows the refused alert and "0" the in-review alert, and both stop the action;
  // other values let it go on. Callers test storeInfo_ first, since without a record the status is
  // empty text and would pass. The title names the action that was blocked, while the message is
  // the same for all.
  const std::string status = storeInfo_ ? storeInfo_->auditStatus.value_or("") : "";
  if (status == "2") {
    showRefusedAlert();
    return false;
  }
  if (status == "0") {
    auto alert = std::make_shared<ui::AlertView>(inReviewTitle, kInReviewMessage, std::string("确定"),
                                                 std::vector<std::string>{});
    alert->setTag(2);
    alert->show();
    return false;
  }
  return true;
}

void RKStoreViewController::showRefusedAlert() {
  // viewDidAppear and each gated action can ask for this alert, and without the test a second one
  // would be stacked on the first. The weak pointer does not keep a dismissed alert alive.
  if (auto shown = refusedAlert_.lock(); shown && shown->isVisible()) return;
  std::weak_ptr<RKStoreViewController> weak = selfAs<RKStoreViewController>();
  auto alert = std::make_shared<ui::AlertView>(kRefusedTitle, kRefusedMessage, ui::AlertView::PlainCancel{"取消"},
                                               std::vector<std::string>{"立即编辑"},
                                               [weak](ui::AlertView&, int index) {
                                                 auto self = weak.lock();
                                                 // Index 0 is the cancel button; the other button
                                                 // leads to the same editor as the edit button in the
                                                 // bar.
                                                 if (self && index != 0) self->clickStoreDetail();
                                               });
  alert->setTag(0);
  refusedAlert_ = alert;
  alert->show();
}

// ---- actions --------------------------------------------------------------------------------

void RKStoreViewController::open(const char* storyboard, const char* identifier, const Json& arguments,
                                 bool hidesBottomBar) {
  // Outside a navigation controller there is nowhere to push, and a screen the factory cannot make
  // is dropped; in both cases the tap has no effect.
  if (!navigationController()) return;
  auto screen = ui::ScreenFactory::instantiate(storyboard, identifier, arguments);
  if (!screen) return;
  if (hidesBottomBar) screen->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(screen, true);
}

void RKStoreViewController::clickStoreDetail() {
  // The tap is counted before the record is tested, so it is recorded even when no screen opens.
  sdk::Analytics::shared().event("myshop_shopdata");
  if (!storeInfo_) return;
  open(RKMerchantStoryboard::kStoryboard, RKMerchantStoryboard::kStoreInfoIdentifier,
       Json{{"storeInfo", storeInfo_->toDictionary()}});
}

void RKStoreViewController::clickPurchaseAdBtn() {
  sdk::Analytics::shared().event("myshop_prepaid");
  // This is also reached from the low-count alert of releaseAdBtn, so the audit gate runs again
  // there and uses the status held when the alert is answered.
  if (!storeInfo_ || !passesAuditGate("暂时无法进行充值")) return;
  open(RKMerchantStoryboard::kPaymentStoryboard, RKMerchantStoryboard::kStorePaymentIdentifier,
       Json{{"storeId", storeInfo_->id.value_or("")},
            {"storeName", storeInfo_->name.value_or("")},
            {"residueNum", storeInfo_->pullOnAdvertisingNum.value_or("")}});
}

void RKStoreViewController::releaseAdBtn() {
  sdk::Analytics::shared().event("myshop_advertising");
  if (!storeInfo_ || !passesAuditGate("暂时无法进行广告投放")) return;
  // A count of 99 asks the user to recharge and 100 goes on. The audit gate comes first, so a shop
  // that is refused or in review gets that alert and not the offer to recharge.
  if (foundation::integerValue(Json(storeInfo_->pullOnAdvertisingNum.value_or(""))) < kLeastUsableCount) {
    std::weak_ptr<RKStoreViewController> weak = selfAs<RKStoreViewController>();
    auto alert = std::make_shared<ui::AlertView>(kLowCountTitle, "", ui::AlertView::PlainCancel{"取消"},
                                                 std::vector<std::string>{"确定"},
                                                 [weak](ui::AlertView&, int index) {
                                                   auto self = weak.lock();
                                                   if (self && index != 0) self->clickPurchaseAdBtn();
                                                 });
    alert->setTag(1);
    alert->show();
    return;
  }
  // The shop privilege's text goes with the ad only while the privilege runs; the record is
  // shared, so every holder sees the cleared text until the next load.
  const double end = foundation::doubleValue(Json(storeInfo_->privilegeEndTime.value_or(""))) / 1000.0;
  // The record holds milliseconds as text, and dividing by 1000 gives the seconds now() is
  // compared in: "1700000000000" becomes 1700000000. The text is cleared if the end has passed or
  // the start is still ahead, and this must happen before toDictionary copies the record for the
  // next screen.
  if (end < foundation::now()) {
    storeInfo_->preferentialPolicy = std::string();
  } else {
    const double start = foundation::doubleValue(Json(storeInfo_->privilegeStartTime.value_or(""))) / 1000.0;
    if (start > foundation::now()) storeInfo_->preferentialPolicy = std::string();
  }
  open(RKMerchantStoryboard::kAdPublishStoryboard, RKMerchantStoryboard::kAdTemplateIdentifier,
       Json{{"storeInfo", storeInfo_->toDictionary()}});
}

void RKStoreViewController::releaseGoodsBtn() {
  if (!storeInfo_ || !passesAuditGate("暂时无法发布宝贝")) return;
  open(RKMerchantStoryboard::kStoryboard, RKMerchantStoryboard::kGoodsReleaseIdentifier,
       Json{{"shopInfo", storeInfo_->toDictionary()}});
}

// Shared by the header of the online ads and by tag 1 of the ad tools, so both count as the same
// event.
void RKStoreViewController::clickOnlineBtn() {
  sdk::Analytics::shared().event("myshop_admanagement");
  if (!storeInfo_) return;
  open(RKMerchantStoryboard::kAdPublishStoryboard, RKMerchantStoryboard::kAdManagerIdentifier,
       Json{{"storeInfo", storeInfo_->toDictionary()}});
}

// The tag comes from the block of RKAdManageCell. Only tag 3, which publishes, needs the audit
// gate; tags 1 and 2 just show existing ads and figures. Unknown tags do nothing.
void RKStoreViewController::clickAdManageWithTag(long tag) {
  switch (tag) {
    case 1:
      clickOnlineBtn();
      break;
    case 2:
      if (!storeInfo_) return;
      open(RKMerchantStoryboard::kAdPublishStoryboard, RKMerchantStoryboard::kAdAnalyseIdentifier,
           Json{{"storeInfo", storeInfo_->toDictionary()}});
      break;
    case 3:
      if (!storeInfo_ || !passesAuditGate("暂时无法发布店铺活动")) return;
      open(RKMerchantStoryboard::kStoryboard, RKMerchantStoryboard::kTimeLimitIdentifier,
           Json{{"shopInfo", storeInfo_->toDictionary()}});
      break;
    default:
      break;
  }
}

void RKStoreViewController::clickWantToGo() {
  sdk::Analytics::shared().event("myshop_wishlist");
  if (!storeInfo_) return;
  // Sends the id the screen was opened with, as clickConsume and clickMoney do; clickGoodsList
  // sends the id in the record.
  open(RKMerchantStoryboard::kStoryboard, RKMerchantStoryboard::kWantToGoIdentifier, Json{{"shopId", storeId_}});
}

void RKStoreViewController::clickConsume() {
  sdk::Analytics::shared().event("myshop_order");
  if (!storeInfo_) return;
  open(RKMerchantStoryboard::kStoryboard, RKMerchantStoryboard::kShopOrderIdentifier, Json{{"shopId", storeId_}});
}

void RKStoreViewController::clickVIP() {
  // Both privileges open the same editor; the flag passed on tells it which of the two to edit.
  if (!storeInfo_ || !passesAuditGate("暂时无法设置专享")) return;
  openPrivilegeEditor(false);
}

void RKStoreViewController::clickOvbVIP() {
  if (!storeInfo_ || !passesAuditGate("暂时无法设置Orvalo币专享")) return;
  openPrivilegeEditor(true);
}

// Does not go through open(), because the editor takes the shared record and not a Json copy.
// Callers have already made sure that storeInfo_ is set.
void RKStoreViewController::openPrivilegeEditor(bool isOVMoney) {
  if (!navigationController()) return;
  // The editor works on this screen's record itself.
  navigationController()->pushViewController(std::make_shared<JMVVIPViewController>(storeInfo_, isOVMoney), true);
}

void RKStoreViewController::clickGoodsList() {
  if (!storeInfo_) return;
  open(RKMerchantStoryboard::kStoryboard, RKMerchantStoryboard::kGoodsListIdentifier,
       Json{{"shopId", storeInfo_->id.value_or("")}});
}

void RKStoreViewController::clickMoney() {
  if (!storeInfo_) return;
  // The amount is passed on in fen, undivided; only the header's text turns it into yuan.
  const double fen = foundation::doubleValue(Json(storeInfo_->shopTradeBalance.value_or("")));
  open(RKMerchantStoryboard::kPaymentStoryboard, RKMerchantStoryboard::kGetCashIdentifier,
       Json{{"availableCash", fen}, {"isFromShop", true}, {"shopId", storeId_}});
}

// ---- table ----------------------------------------------------------------------------------

int RKStoreViewController::numberOfRows(ui::TableView&, int section) {
  if (section == 2) return static_cast<int>(adsArr_.size());
  return 1;
}

std::shared_ptr<ui::TableViewCell> RKStoreViewController::cellForRow(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RKStoreTopCell>(table.dequeueReusableCell(RKStoreTopCell::kIdentifier));
    if (!cell) return nullptr;
    // Before the first record the header is returned unfilled. Its blocks are set all the same,
    // and their handlers open nothing until storeInfo_ exists.
    if (storeInfo_) cell->setCellWithModel(*storeInfo_);
    // The blocks are set on every request because a dequeued cell may be new and have none.
    cell->wantToGoBlock = [this] { clickWantToGo(); };
    cell->consumeBlock = [this] { clickConsume(); };
    cell->VIPBlock = [this] { clickVIP(); };
    cell->ovbVipBlock = [this] { clickOvbVIP(); };
    cell->goodsBlock = [this] { clickGoodsList(); };
    cell->moneyBlock = [this] { clickMoney(); };
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = std::dynamic_pointer_cast<RKAdManageCell>(table.dequeueReusableCell(RKAdManageCell::kIdentifier));
    if (cell) cell->RKAdManageBlock = [this](long tag) { clickAdManageWithTag(tag); };
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKOnlineAdCell>(table.dequeueReusableCell(RKOnlineAdCell::kIdentifier));
  // A row outside adsArr_ gets an unfilled cell instead of reading past the end of the array.
  if (!cell || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= adsArr_.size()) return cell;
  const RKAdsModel& ad = *adsArr_[static_cast<size_t>(indexPath.row)];
  // The places left are the maximum minus those already used: 500 and 120 give "380".
  const long long left = foundation::integerValue(Json(ad.maxInterestNum.value_or(""))) -
                         foundation::integerValue(Json(ad.interestedNum.value_or("")));
  cell->setCellWithImg(ad.image.value_or(""), ad.title.value_or(""), ad.startEndDate.value_or(""),
                       std::to_string(left));
  return cell;
}

std::optional<double> RKStoreViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return RKStoreTopCell::kHeight;
  if (indexPath.section == 1) return RKAdManageCell::kHeight;
  return RKOnlineAdCell::kHeight;
}

std::optional<double> RKStoreViewController::heightForHeader(ui::TableView&, int section) {
  // 0.01 makes a header that cannot be seen. viewForHeader builds its views with the same 36 and
  // 0.01, so change both together.
  return section == 2 ? 36 : 0.01;
}

std::optional<double> RKStoreViewController::heightForFooter(ui::TableView&, int section) {
  return section == 1 ? 10 : 0.01;
}

std::shared_ptr<ui::View> RKStoreViewController::viewForHeader(ui::TableView& table, int section) {
  // Sections 0 and 1 get an empty view; only the online ads have a titled header.
  auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {table.bounds().width(), section == 2 ? 36.0 : 0.01}});
  if (section != 2) return header;
  const double width = table.bounds().width();
  const ui::Color grey = HexString::colorWithHexString("#757575");
  header->setBackgroundColor(ui::Color::whiteColor());
  // One transparent button over the whole header carries its texts, so a tap anywhere opens the
  // ad manager.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{0, 0}, {width, 36}});
  button->addAction(ui::ControlEvent::TouchUpInside, [this] { clickOnlineBtn(); });
  auto title = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {150, 36}});
  title->setText("在线广告");
  title->setFont(ui::Font::systemFontOfSize(15));
  title->setTextColor(grey);
  // Placed from the right edge: with a width of 375 the text spans 300 to 340 and the arrow 345 to
  // 359.
  auto more = std::make_shared<ui::Label>(ui::Rect{{width - 75, 0}, {40, 36}});
  more->setText("更多");
  more->setFont(ui::Font::systemFontOfSize(15));
  more->setTextColor(grey);
  more->setTextAlignment(ui::TextAlignment::Right);
  auto arrow = std::make_shared<ui::ImageView>(ui::Rect{{width - 30, 11}, {14, 14}});
  arrow->setImage(ui::Image::named("forward"));
  arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
  for (const std::shared_ptr<ui::View>& part : std::vector<std::shared_ptr<ui::View>>{title, more, arrow}) {
    // The labels and the arrow lie on top of the button and would otherwise be able to take the
    // touches meant for it.
    part->setUserInteractionEnabled(false);
    button->addSubview(part);
  }
  header->addSubview(button);
  return header;
}

void RKStoreViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  // The header and the ad tools handle taps through their own blocks, so selecting those rows
  // opens nothing.
  if (indexPath.section != 2 || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= adsArr_.size()) return;
  // The detail screen gets a copy of the ad and its row in adsArr_. This is the one push that
  // hides the bottom bar.
  open(RKMerchantStoryboard::kAdPublishStoryboard, RKMerchantStoryboard::kAdManagerDetailIdentifier,
       Json{{"adInfo", adsArr_[static_cast<size_t>(indexPath.row)]->toDictionary()}, {"rowInAdArr", indexPath.row}},
       true);
}
