/*
 * Shows one order in three sections: its state, its number and time, and the shop with either
 * amounts or privileges. The model's status code picks the rows, and the button bar is set from it
 * once in p_initUI, so the model must be set before the view loads. p_loadData then asks for the
 * status reply, which is kept in statusData_ for the privileges and turned into dataSource_ for
 * the amounts before the table reloads. numberOfRows, heightForRow and cellForRow work out the
 * same row layout separately and have to be changed together.
 */
#include "payment/JMVOrderDetailViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/JMVUserTradeOrderModel.h"
#include "payment/JMVOrderDetailCells.h"
#include "payment/JMVUserTradeOrderTexts.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>
#include <cstdio>

namespace {

// A value of the status reply as text: text as it is, a number printed, anything else absent.
std::optional<std::string> orderDetailText(const Json& object, const char* key) {
  // Absent stays apart from empty text here, so that a caller can choose its own default, such as
  // the "0" used for coins.
  if (!object.is_object() || !object.contains(key)) return std::nullopt;
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// The format must hold exactly one floating-point conversion. snprintf stops at 63 bytes plus the
// terminator, so an overlong text is cut and the buffer is not overrun. A value of 12.5 with "-￥
// %.2f" gives "-￥ 12.50".
std::string orderDetailMoney(const char* format, const std::optional<std::string>& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, static_cast<double>(JMVUserTradeOrderTexts::floatValue(text)));
  return buffer;
}

const Json& orderDetailResult(const Json& statusData) {
  // A static null stands in for a missing result, so a reference can be returned; as it is no
  // object, later lookups read as absent. Otherwise the reference points into statusData and lives
  // no longer than it does.
  static const Json kNone;
  if (!statusData.is_object() || !statusData.contains("orderPaymentResult")) return kNone;
  return statusData["orderPaymentResult"];
}

}  // namespace

void JMVOrderDetailViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  p_initUI();
  p_loadData();
}

// Without a model or a status this is empty text, which matches no code: the third section then
// has no rows and the button bar is hidden.
std::string JMVOrderDetailViewController::status() const { return model_ ? model_->status.value_or("") : ""; }

// Codes "1" and "2" list amounts, while "0", "3", "4" and "5" list privileges; the two sets do not
// overlap, so the order in which callers test them does not matter.
bool JMVOrderDetailViewController::showsAmounts() const {
  const std::string code = status();
  return code == "1" || code == "2";
}

bool JMVOrderDetailViewController::showsPrivileges() const {
  const std::string code = status();
  return code == "0" || code == "3" || code == "4" || code == "5";
}

void JMVOrderDetailViewController::p_initUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  const ui::Rect bounds = root->bounds();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  const std::string code = status();
  const bool hasBar = code == "0" || code == "1";
  const double top = ui::NavigationBar::height;
  // Without the bar the table reaches the bottom of the screen.
  const double tableBottom = hasBar ? bounds.height() - kBottomBarHeight : bounds.height();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, top, bounds.width(), std::max(0.0, tableBottom - top)),
                                               ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(JMVOrderDetailTopTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVOrderDetailTopTableViewCell>(); });
  tableView_->registerCell(JMVOrderDetailCenterTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVOrderDetailCenterTableViewCell>(); });
  tableView_->registerCell(JMVOrderDetailNormalTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVOrderDetailNormalTableViewCell>(); });
  tableView_->registerCell(JMVOrderDetailBottomTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVOrderDetailBottomTableViewCell>(); });
  tableView_->registerCell(JMVUserOrderResultTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVUserOrderResultTableViewCell>(); });
  tableView_->registerCell(JMVUserOrderResultBottomTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVUserOrderResultBottomTableViewCell>(); });
  root->addSubview(tableView_);

  // Built for all states and hidden where it has no use, so commentButton_ exists whichever status
  // the order has.
  bottomView_ = std::make_shared<ui::View>(ui::Rect(0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight));
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, bounds.width(), 0.5));
  line->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  bottomView_->addSubview(line);
  commentButton_ = std::make_shared<ui::Button>();
  commentButton_->setFrame(ui::Rect(bounds.width() - 118, 8, 100, 34));
  commentButton_->setBackgroundColor(HexString::colorWithHexString(kBarColor));
  commentButton_->setTitleColor(ui::Color::whiteColor());
  commentButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  commentButton_->setCornerRadius(4);
  std::weak_ptr<JMVOrderDetailViewController> weak =
      std::static_pointer_cast<JMVOrderDetailViewController>(shared_from_this());
  commentButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->cancelOrder(*self->commentButton_);
  });
  bottomView_->addSubview(commentButton_);
  root->addSubview(bottomView_);
  // These titles are also what cancelOrder compares to choose between paying and cancelling, so
  // both places must keep the same words.
  if (code == "0") {
    commentButton_->setTitle(std::string("买单"));
  } else if (code == "1") {
    commentButton_->setTitle(std::string("取消"));
  } else {
    bottomView_->setHidden(true);
  }
}

void JMVOrderDetailViewController::p_loadData() {
  if (!model_) return;
  std::weak_ptr<JMVOrderDetailViewController> weak =
      std::static_pointer_cast<JMVOrderDetailViewController>(shared_from_this());
  // A failed query is dropped without a message, and the rows stay as they were before it.
  RKDataHelper::shareInstance().userQueryOrderStatusByOrderID(
      model_->id.value_or(""), 156, 156,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        // The whole reply is kept because privileges() reads it again on each table call.
        self->statusData_ = data;
        // The amounts are taken from the first reply only.
        if (self->dataSource_.empty()) self->dataSource_ = amountEntries(data);
        self->tableView_->reloadData();
      },
      [](const std::optional<std::string>&) {});
}

// Five entries are fixed and each usable privilege adds one after the price, so the result is
// never empty: two privileges give 7. The rebate total has to stay last, since cellForRow draws
// the last entry in the bottom cell with the question button.
std::vector<JMVOrderDetailViewController::Entry> JMVOrderDetailViewController::amountEntries(const Json& statusData) {
  const Json& result = orderDetailResult(statusData);
  std::vector<Entry> entries;
  entries.emplace_back("商品价格", orderDetailMoney("￥ %.2f", orderDetailText(result, "orderAmount")));
  if (result.is_object() && result.contains("privilegeInfos") && result["privilegeInfos"].is_array()) {
    for (const Json& privilege : result["privilegeInfos"]) {
      if (!privilege.is_object() || privilege.empty()) continue;
      entries.emplace_back(orderDetailText(privilege, "privilegeContent").value_or(""),
                           orderDetailMoney("-￥ %.2f", orderDetailText(privilege, "privilegeDiscount")));
    }
  }
  // Coins are a count, shown as received; none received reads as 0.
  entries.emplace_back("Orvalo币抵用", "-￥ " + orderDetailText(result, "ovbDeduction").value_or("0") + "OB");
  entries.emplace_back("Orvalo现金抵用", orderDetailMoney("-￥ %.2f", orderDetailText(result, "userAccountDeduction")));
  entries.emplace_back("实付金额", orderDetailMoney("￥ %.2f", orderDetailText(result, "thirdPaymentAmount")));
  entries.emplace_back("总返利", orderDetailMoney("￥ %.2f", orderDetailText(result, "totalRebates")));
  return entries;
}

// Returns a copy that is an array in every case, so callers can use size() without testing; a
// missing or malformed list counts as 0.
Json JMVOrderDetailViewController::privileges() const {
  const Json& result = orderDetailResult(statusData_);
  if (!result.is_object() || !result.contains("privilegeInfos") || !result["privilegeInfos"].is_array()) {
    return Json::array();
  }
  return result["privilegeInfos"];
}

int JMVOrderDetailViewController::numberOfRows(ui::TableView&, int section) {
  if (section == 0) return 1;
  if (section == 1) return 2;
  if (section != 2) return 0;
  // Row 0 is the shop, hence the extra one. Before the reply, 6 rows hold the place of the shop
  // and the five fixed entries; 7 entries give 8 rows.
  if (showsAmounts()) return dataSource_.empty() ? 6 : static_cast<int>(dataSource_.size()) + 1;
  if (showsPrivileges()) return 1 + static_cast<int>(privileges().size());
  return 0;
}

std::optional<double> JMVOrderDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return 93;
  if (indexPath.section == 1) return 48;
  if (indexPath.row == 0) return 108;
  if (showsAmounts()) {
    // The index of the last row equals the entry count because the shop takes row 0. With no
    // entries yet, rows 1 to 4 are 25 high and row 5 is 45.
    const int last = dataSource_.empty() ? 5 : static_cast<int>(dataSource_.size());
    return indexPath.row == last ? 45 : 25;
  }
  return 25;
}

std::shared_ptr<ui::TableViewCell> JMVOrderDetailViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  std::weak_ptr<JMVOrderDetailViewController> weak =
      std::static_pointer_cast<JMVOrderDetailViewController>(shared_from_this());
  const double width = tableView.bounds().width();
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<JMVOrderDetailTopTableViewCell>(
        tableView.dequeueReusableCell(JMVOrderDetailTopTableViewCell::kIdentifier, indexPath));
    if (!cell) return cell;
    const std::string code = status();
    // When there are no words for the state, the labels are left as they are. The current time is
    // passed in along with the expiry time.
    if (auto texts = JMVUserTradeOrderTexts::detailStatus(model_ ? model_->status : std::nullopt,
                                                          model_ ? model_->expireTime : std::nullopt, foundation::now())) {
      cell->setOrderStatus(texts->first, texts->second);
    }
    // Set in both directions on each call, since a reused cell may come from another state: only
    // "1" shows the question ring and only "5" the contact button.
    cell->questionBtn()->setHidden(code != "1");
    cell->contactButton()->setHidden(code != "5");
    // The table keeps the cells and the cells keep their handlers, so the controller is held
    // weakly.
    cell->setQuestionHander([weak](const std::string& url) {
      auto self = weak.lock();
      if (!self) return;
      sdk::Analytics::shared().event("ov_orderdetail_status");
      self->openHelp(url);
    });
    cell->setContactButtonHandler([weak](ui::Button&) {
      auto self = weak.lock();
      if (!self) return;
      sdk::Analytics::shared().event("ov_orderdetail_service");
      self->callService();
    });
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = std::dynamic_pointer_cast<JMVOrderDetailNormalTableViewCell>(
        tableView.dequeueReusableCell(JMVOrderDetailNormalTableViewCell::kIdentifier, indexPath));
    if (!cell) return cell;
    // Number and time are written whole into the title, so the value label and the question ring
    // are hidden.
    cell->titleLabel()->setTextColor(HexString::colorWithHexString("#757575"));
    cell->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    cell->descLabel()->setHidden(true);
    cell->questionBtn()->setHidden(true);
    if (indexPath.row == 0) {
      cell->setTitle("到店号:" + (model_ ? model_->orderNo.value_or("") : std::string()), "");
      cell->setLineLeading(18);
    } else {
      cell->setTitle("创建时间:" + JMVUserTradeOrderTexts::fullTime(model_ ? model_->createTime : std::nullopt), "");
      cell->setLineLeading(width + 10);
    }
    return cell;
  }
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<JMVOrderDetailCenterTableViewCell>(
        tableView.dequeueReusableCell(JMVOrderDetailCenterTableViewCell::kIdentifier, indexPath));
    if (cell) cell->setModel(model_);
    return cell;
  }
  if (showsAmounts()) {
    const int last = dataSource_.empty() ? 5 : static_cast<int>(dataSource_.size());
    // Row r shows entry r - 1. With no reply yet, hasEntry is false and a blank pair is used, so
    // the placeholder rows are drawn empty.
    const bool hasEntry = !dataSource_.empty() && indexPath.row - 1 < static_cast<int>(dataSource_.size());
    const Entry entry = hasEntry ? dataSource_[indexPath.row - 1] : Entry{};
    if (indexPath.row == last) {
      auto cell = std::dynamic_pointer_cast<JMVUserOrderResultBottomTableViewCell>(
          tableView.dequeueReusableCell(JMVUserOrderResultBottomTableViewCell::kIdentifier, indexPath));
      if (!cell) return cell;
      cell->setTitle(entry.first, entry.second);
      cell->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
      cell->descLabel()->setFont(ui::Font::systemFontOfSize(15));
      cell->descLabel()->setTextColor(HexString::colorWithHexString("#e3383e"));
      cell->questionBtn()->setHidden(false);
      cell->setLineLeading(width + 10);
      cell->setQuestionHander([weak](const std::string& url) {
        auto self = weak.lock();
        if (!self) return;
        sdk::Analytics::shared().event("ov_orderdetail_cashbackinfo");
        self->openHelp(url);
      });
      return cell;
    }
    auto cell = std::dynamic_pointer_cast<JMVUserOrderResultTableViewCell>(
        tableView.dequeueReusableCell(JMVUserOrderResultTableViewCell::kIdentifier, indexPath));
    if (!cell) return cell;
    cell->setTitle(entry.first, entry.second);
    cell->questionBtn()->setHidden(true);
    cell->setLineLeading(width + 10);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<JMVOrderDetailBottomTableViewCell>(
      tableView.dequeueReusableCell(JMVOrderDetailBottomTableViewCell::kIdentifier, indexPath));
  if (!cell) return cell;
  const Json list = privileges();
  // Row 0 was answered above, so the subtraction cannot go below 0. An index past the list gives
  // empty text.
  const std::size_t index = static_cast<std::size_t>(indexPath.row - 1);
  cell->privilegeLabel()->setText(index < list.size() ? orderDetailText(list[index], "privilegeContent").value_or("")
                                                      : std::string());
  return cell;
}

// Serves the bar's button by its title: cancel goes to the server, pay opens the bill, and another
// title does nothing. Without a model there is no order to act on.
void JMVOrderDetailViewController::cancelOrder(ui::Button& button) {
  if (!model_) return;
  const std::string orderId = model_->id.value_or("");
  if (button.currentTitle() == "取消") {
    sdk::Analytics::shared().event("ov_orderdetail_cancel");
    std::weak_ptr<JMVOrderDetailViewController> weak =
        std::static_pointer_cast<JMVOrderDetailViewController>(shared_from_this());
    RKDataHelper::shareInstance().userCancelOrderByOrderId(
        orderId,
        [weak](const Json&) {
          // The strong self keeps the controller alive through the pop, which may drop its last
          // other owner.
          auto self = weak.lock();
          if (!self) return;
          // The opener is told first, so the list already carries the cancelled state when it
          // comes back into view.
          if (self->cancelCallBack_) self->cancelCallBack_();
          if (auto* navigation = self->navigationController()) navigation->popViewController(true);
        },
        [weak](const std::optional<std::string>& message) {
          if (auto self = weak.lock()) self->showAlertMessage(message);
        });
    return;
  }
  if (button.currentTitle() == "买单") {
    sdk::Analytics::shared().event("ov_orderdetail_payment");
    auto bill = ui::ScreenFactory::instantiate("RKPayment", "RKPayTheBillViewController", Json{{"orderId", orderId}});
    if (auto* navigation = navigationController()) navigation->pushViewController(bill, true);
  }
}

void JMVOrderDetailViewController::openHelp(const std::string& url) {
  // The address is handed over under "urlStr", and nothing is pushed when there is no navigation
  // controller.
  auto help = ui::ScreenFactory::instantiate("RKPayment", "JMVQuestionViewController", Json{{"urlStr", url}});
  if (auto* navigation = navigationController()) navigation->pushViewController(help, true);
}

void JMVOrderDetailViewController::callService() {
  // The number is read at the time of the tap, not kept from when the screen was built.
  const std::string number = foundation::Configuration::shared().text(kServicePhoneSetting);
  // The platform's dialler asks the user before it calls.
  if (!sdk::SystemActions::shared().call(number)) showAlertMessage(std::string("暂无客服电话"));
}
