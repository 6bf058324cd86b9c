/*
 * Runs the wallet page: it requests the account summary, shows it in table cells or puts a
 * zero-income page over them, and opens the screens the page links to. viewDidLoad builds the
 * views and the refresher; viewWillAppear then either loads the account or resumes a withdrawal
 * that waited for real-name verification. loadAccount replaces accountInfo_, from which the cells
 * and the withdrawal arguments are read. Asynchronous callbacks hold the controller weakly and do
 * nothing once it is gone.
 */
#include "payment/RKTreasureViewController.h"

#include "api/RKDataHelper.h"
#include "api/RKServiceHosts.h"
#include "api/Utils.h"
#include "model/payment/RKAccountModel.h"
#include "payment/RKTreasueChartCell.h"
#include "payment/RKTreasueHeadCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBar.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKNoticeStrip.h"
#include "shell/RKPagedListController.h"
#include "shell/RKRealNameMark.h"
#include "shell/RKPaoMaView.h"
#include "shell/RKWebViewController.h"

#include <cmath>

namespace {

// A function-local static: one setter serves all controllers, and it is constructed on first use,
// whichever code asks first.
RKTreasureViewController::RealNameSuccessSetter& treasureRealNameSetter() {
  static RKTreasureViewController::RealNameSuccessSetter setter;
  return setter;
}

void treasureEvent(const char* name) { sdk::Analytics::shared().event(name); }

}  // namespace

// Lets this page hand its callback to the real-name screen without knowing that screen's type.
// While none is set, clickGetCash skips the hand-over and the check in viewWillAppear still
// notices a success.
void RKTreasureViewController::setRealNameSuccessSetter(RealNameSuccessSetter setter) {
  treasureRealNameSetter() = std::move(setter);
}

RKTreasureViewController::~RKTreasureViewController() {
  if (refresher_) refresher_->detach();
}

void RKTreasureViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  getCashCheckRealNameSuccess_ = false;
  setUI();
  remoteNotify();
}

void RKTreasureViewController::setUI() {
  tabBarItem().setSelectedImage(ui::Image::named("ic_money_pressed"));
  setTitle(kTitle);
  // The button, refresher and request callbacks capture this weak pointer. The controller owns
  // objects that store such callbacks, so a strong pointer would form a cycle and keep the page
  // alive for good. shared_from_this also requires that a shared_ptr already owns the controller,
  // so setUI cannot run from a constructor.
  std::weak_ptr<RKTreasureViewController> weak = std::static_pointer_cast<RKTreasureViewController>(shared_from_this());
  setLeftBarButtonWithImage("", std::string(kRankingTitle), 2, [weak] {
    if (auto self = weak.lock()) self->clickRanking();
  });
  setRightBarButtonWithImage("", std::string(kWithdrawTitle), 1, [weak] {
    if (auto self = weak.lock()) self->clickGetCash();
  });
  setNavigationBarColor(Utils::colorWithHexString("#e3383e"));
  // The table's frame below already leaves out the navigation bar and the tab bar; automatic
  // insets would add that space a second time.
  setAutomaticallyAdjustsScrollViewInsets(false);

  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f5f5f5"));
  const double w = root->bounds().width();
  // The strip waits behind the navigation bar until a notice slides it down.
  paoMaView_ = std::make_shared<RKPaoMaView>(ui::Rect(0, 21, w, RKNoticeStrip::kHeight));
  root->addSubview(paoMaView_);
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, ui::NavigationBar::height, w, root->bounds().height() - ui::NavigationBar::height - ui::TabBar::height),
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f5f5f5"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKTreasueHeadCell::kIdentifier, [] { return std::make_shared<RKTreasueHeadCell>(); });
  tableView_->registerCell(RKTreasueChartCell::kIdentifier, [] { return std::make_shared<RKTreasueChartCell>(); });
  tableView_->registerCell("UITableViewCell", [] { return std::make_shared<ui::TableViewCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect(0, 0, w, 0)));
  root->addSubview(tableView_);

  // The page of a user who has never earned anything.
  treasureZeroView_ = std::make_shared<ui::View>(root->bounds());
  treasureZeroView_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  auto zeroTitle = std::make_shared<ui::Label>(ui::Rect(0, 150, w, 30));
  zeroTitle->setText("您还没有收入");
  zeroTitle->setFont(ui::Font::boldSystemFontOfSize(20));
  zeroTitle->setTextColor(ui::Color::whiteColor());
  zeroTitle->setTextAlignment(ui::TextAlignment::Center);
  treasureZeroView_->addSubview(zeroTitle);
  auto zeroText = std::make_shared<ui::Label>(ui::Rect(20, 190, w - 40, 44));
  zeroText->setText("看广告、答问题、邀请好友，都能赚到钱");
  zeroText->setFont(ui::Font::systemFontOfSize(14));
  zeroText->setTextColor(Utils::colorWithHexString("#ffc9cb"));
  zeroText->setTextAlignment(ui::TextAlignment::Center);
  treasureZeroView_->addSubview(zeroText);
  auto unlock = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w / 2 - 90, 260, 180, 44));
  unlock->setTitle(std::string(kUnlockTitle));
  unlock->setTitleColor(Utils::colorWithHexString("#e3383e"));
  unlock->setBackgroundColor(ui::Color::whiteColor());
  unlock->setCornerRadius(22);
  unlock->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->unlockMyTreasure();
  });
  treasureZeroView_->addSubview(unlock);
  treasureZeroView_->setHidden(true);
  // Added after the strip and the table so that it covers both when showZeroState reveals it.
  root->addSubview(treasureZeroView_);

  // Pull-to-refresh: one summary request 2.0 s after the pull; a pull while one waits adds none.
  RKPagedListController::Options options;
  options.refreshDelay = 2.0;
  options.endRule = RKPagedListController::EndRule::ShortPage;
  refresher_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = weak.lock();
    if (!self) return;
    // The ticket is settled before the request goes out, so it says nothing about the outcome. The
    // pull and the progress display are ended by loadAccount's callbacks.
    ticket->succeed(0);  // a single "page": nothing to load after it
    self->loadAccount();
  });
  refresher_->attach(tableView_);
  refresher_->setPullAction([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->showProgressHUD();
    // With a refresh already under way, this pull is ended at once and starts no second one.
    // Otherwise the progress display stays up until a callback of loadAccount hides it.
    if (self->refresher_->isRefreshing()) {
      self->refresher_->endPull();
      self->hideProgressHUD();
      return;
    }
    self->refresher_->refresh();
  });

  // Placed after the strip and the table are created, as showNotice uses both.
  getNotifyData();
}

void RKTreasureViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  treasureEvent("mymoney");
  // Set when the user left for the real-name screen. It is cleared whatever the check finds, so
  // only the first return is examined and a later appearance does not open the withdrawal by
  // surprise.
  if (awaitingRealName_) {
    awaitingRealName_ = false;
    if (RKRealNameMark::storedUserIsVerified()) getCashCheckRealNameSuccess_ = true;
  }
  // Cleared before clickGetCash, which opens another screen: coming back from there must load the
  // account and not start the withdrawal again. No summary is requested on this pass.
  if (getCashCheckRealNameSuccess_) {
    getCashCheckRealNameSuccess_ = false;
    clickGetCash();
    return;
  }
  loadAccount();
}

void RKTreasureViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  // The bar belongs to the navigation controller and is shared with its other screens, so one
  // hidden for the zero state has to be shown again on leaving.
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void RKTreasureViewController::refreshData() {
  if (refresher_) refresher_->refresh();
}

// A success without an account keeps the previous accountInfo_ and zero state but still reloads
// the table. Both callbacks hide the progress display and end the pull, so any new way out needs
// the same two calls. They use tableView_ and refresher_ unchecked, which is why setUI has to run
// before the first request.
void RKTreasureViewController::loadAccount() {
  std::weak_ptr<RKTreasureViewController> weak = std::static_pointer_cast<RKTreasureViewController>(shared_from_this());
  RKDataHelper::shareInstance().getAccountWithSucessedBlock(
      [weak](const std::shared_ptr<RKAccountModel>& account) {
        auto self = weak.lock();
        if (!self) return;
        if (account) {
          self->accountInfo_ = account;
          auto& defaults = foundation::UserDefaults::standardUserDefaults();
          defaults.setObject(kIncomeKey, account->accumulateIncomeSum ? Json(*account->accumulateIncomeSum) : Json());
          defaults.synchronize();
          // Both sums must cut to 0, and an absent sum counts as 0. So 0.9 today with 0 in total
          // shows the zero page, while 1 in either sum shows the table.
          const bool zero = std::trunc(account->todayIncomeSum.value_or(0)) == 0 &&
                            std::trunc(account->accumulateIncomeSum.value_or(0)) == 0;
          self->showZeroState(zero);
        }
        self->tableView_->reloadData();
        self->hideProgressHUD();
        self->refresher_->endPull();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->showAlertMessage(message);
        self->hideProgressHUD();
        self->refresher_->endPull();
      });
}

// The bar goes away together with the table, and with it the ranking and withdrawal buttons; the
// unlock button is then what the page offers.
void RKTreasureViewController::showZeroState(bool zero) {
  zeroState_ = zero;
  treasureZeroView_->setHidden(!zero);
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(zero, false);
}

// Has to match the heights the cells are laid out for, 202 for the header and 326 for the chart;
// the 18 is the grey gap between them. Rows after 1 take the chart's height, just as cellForRow
// gives them the chart cell.
std::optional<double> RKTreasureViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.row) {
    case 0: return 202;
    case 1: return 18;
    default: return 326;
  }
}

std::shared_ptr<ui::TableViewCell> RKTreasureViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  // Used until the first account arrives, so the header can be filled without a null check.
  static const RKAccountModel empty{};
  const RKAccountModel& account = accountInfo_ ? *accountInfo_ : empty;
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<RKTreasueHeadCell>(
        tableView.dequeueReusableCell(RKTreasueHeadCell::kIdentifier, indexPath));
    if (!cell) return nullptr;
    cell->setCellWithTodayMoney(account.todayIncomeSum, account.accumulateIncomeSum, account.balance);
    std::weak_ptr<RKTreasureViewController> weak =
        std::static_pointer_cast<RKTreasureViewController>(shared_from_this());
    cell->setRecordsAction([weak] {
      if (auto self = weak.lock()) self->pushScreen("RKPayment", "RKTradingRecordController", Json::object());
    });
    return cell;
  }
  if (indexPath.row == 1) {
    auto cell = tableView.dequeueReusableCell("UITableViewCell", indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
    cell->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKTreasueChartCell>(
      tableView.dequeueReusableCell(RKTreasueChartCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  std::weak_ptr<RKTreasureViewController> weak = std::static_pointer_cast<RKTreasureViewController>(shared_from_this());
  // Set on each pass, which replaces any block a reused cell still carries.
  cell->setClickTreasueChartCellBlock([weak](long index) {
    if (auto self = weak.lock()) self->chartAction(index);
  });
  // Passes the pointer itself and not the empty model: null leaves the chart cell as it is,
  // whereas a model without friends would bring up its no-friends view.
  cell->setCellWithAccount(accountInfo_);
  return cell;
}

// The numbers are those RKTreasueChartCell hands to its block, so a new action needs a case here
// and a matching call there.
void RKTreasureViewController::chartAction(long index) {
  switch (index) {
    case 0:
      pushScreen("RKAccount", "RKFriendViewController", Json::object());
      break;
    case 1:
      treasureEvent("mymoney_0_moremoney");
      pushScreen("RKPayment", "RKStrategyViewController", Json::object());
      break;
    case 2:
      share();
      break;
    default:
      break;
  }
}

void RKTreasureViewController::clickGetCash() {
  treasureEvent("mymoney_withdraw");
  if (RKRealNameMark::storedUserIsVerified()) {
    Json arguments{{"isFromShop", false}};
    // An unknown balance is left out of the arguments and not sent as 0.
    if (accountInfo_ && accountInfo_->balance) arguments["availableCash"] = *accountInfo_->balance;
    pushScreen("RKPayment", "RKGetCashViewController", arguments);
    return;
  }
  std::weak_ptr<RKTreasureViewController> weak = std::static_pointer_cast<RKTreasureViewController>(shared_from_this());
  // 取消 only closes the alert (Escape presses it too); the event says it was chosen.
  auto alert = std::make_shared<ui::AlertView>(
      kRealNameTitle, kRealNameMessage, ui::AlertView::PlainCancel{kCancelTitle}, std::vector<std::string>{kVerifyTitle},
      [weak](ui::AlertView&, int) {
        auto self = weak.lock();
        if (!self) return;
        treasureEvent("mymoney_realname");
        auto screen = ui::ScreenFactory::instantiate("RKAccount", "RKRealNameViewController", Json::object());
        // The same unwrapping as in pushScreen, done here because the setter needs the screen
        // itself before it is pushed.
        if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
          screen = stack->viewControllers().empty() ? nullptr : stack->viewControllers().front();
          stack->setViewControllers({});
        }
        if (screen && treasureRealNameSetter()) {
          treasureRealNameSetter()(*screen, [weak] {
            if (auto self = weak.lock()) self->realNameSucceeded();
          });
        }
        // Its success is seen on return too: the check stores the user as verified.
        self->awaitingRealName_ = true;
        self->pushScreen(screen);
      });
  alert->setDidDismiss([](ui::AlertView& shown, int index) {
    if (index == shown.cancelButtonIndex()) treasureEvent("mymoney_realname_cancel");
  });
  alert->show();
}

void RKTreasureViewController::clickRanking() {
  treasureEvent("mymoney_chart");
  pushScreen("RKBrowse", "RKActivitiesViewController",
             Json{{"activityTitle", kRankingTitle},
                  {"activityUrl", RKDataHelper::urlWith(RKDataHelper::Area::app, kRankingPath)},
                  {"isRanking", true}});
}

void RKTreasureViewController::unlockMyTreasure() {
  treasureEvent("mymoney_makemoney");
  auto web = std::make_shared<RKWebViewController>();
  web->setWebTitle(kUnlockTitle);
  web->setWebUrlStr(RKServiceHosts::baseAddress("app") + "/html/static/caifuzhilv.html");
  pushScreen(web);
}

void RKTreasureViewController::pushScreen(const std::string& storyboard, const std::string& identifier,
                                          const Json& arguments) {
  auto screen = ui::ScreenFactory::instantiate(storyboard, identifier, arguments);
  if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
    // A stack cannot be pushed onto another: take its first screen out of it.
    screen = stack->viewControllers().empty() ? nullptr : stack->viewControllers().front();
    // screen holds its own reference by now, so emptying the stack does not destroy it. A stack
    // that was empty leaves screen null, and then nothing is pushed.
    stack->setViewControllers({});
  }
  pushScreen(screen);
}

// The pushes of this page all end here. Without a navigation controller or a screen nothing
// happens, and the tab bar flag is set first because it takes effect during the push.
void RKTreasureViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
  auto* navigation = navigationController();
  if (!navigation || !screen) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

// ---- notice ----

void RKTreasureViewController::getNotifyData() {
  std::weak_ptr<RKTreasureViewController> weak = std::static_pointer_cast<RKTreasureViewController>(shared_from_this());
  // The notice is optional: no failure handler is passed, and showNotice returns early when the
  // answer holds none.
  RKDataHelper::shareInstance().getVariousNotifyWithlayoutApp(
      kNotifyLayout,
      [weak](const Json& data) {
        if (auto self = weak.lock()) self->showNotice(data);
      },
      nullptr);
}

void RKTreasureViewController::showNotice(const Json& data) {
  auto notice = RKNoticeStrip::noticeIn(data);
  if (!notice) return;
  paoMaView_->showText(notice->text, "#ff8f93", "#e3383e");
  RKNoticeStrip::slideIn(view(), paoMaView_, tableView_, notice->seconds);
}

// ---- launching push ----

void RKTreasureViewController::remoteNotify() {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  if (!defaults.boolForKey(RKAppDelegate::kHasNotifKey)) return;
  auto type = defaults.stringForKey(RKAppDelegate::kNotifTypeKey);
  // A push with another target returns here with its flag still set, since only the withdrawal
  // target is handled on this page.
  if (!type || *type != RKAppDelegate::kPushTargetWithdrawal) return;
  // Handled now, for good: the detail opens once per push.
  defaults.setObject(RKAppDelegate::kHasNotifKey, false);
  defaults.synchronize();
  Json id = defaults.objectForKey(RKAppDelegate::kNotifContentIdKey);
  // The id may be stored as a number or as text: 1024 becomes "1024" and text passes through,
  // while anything else, a missing id included, is sent as an empty string.
  if (id.is_number()) id = id.dump();
  pushScreen("RKPayment", "RKGetCashDetailViewController", Json{{"tradeOrderNo", id.is_string() ? id : Json("")}});
}
