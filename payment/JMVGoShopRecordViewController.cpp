/*
 * Keeps a table of orders in step with page replies, status notices and cancellations. Everything
 * meets in dataSource_: its index is the table's section number, so a change of its length needs a
 * full reload, while a change to one order needs only that section's row. viewDidLoad builds the
 * table before it asks the pager for the first page, because replies write straight into it.
 * Button taps arrive in operationTapped and lead to the bill screen or to a server cancel, whose
 * success ends in markCancelled, as does a cancel made on the detail screen.
 */
#include "payment/JMVGoShopRecordViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/JMVUserTradeOrderModel.h"
#include "payment/JMVGoShopRecordTableViewCell.h"
#include "payment/JMVOrderDetailViewController.h"
#include "platform/foundation/Record.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

namespace {

// A text of the status notice's user info; absent or not text reads as empty.
std::string goShopNoticeText(const Json& userInfo, const char* key) {
  if (!userInfo.is_object() || !userInfo.contains(key)) return "";
  const Json& value = userInfo[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return "";
}

}  // namespace

// Both steps are conditional: a controller that never appeared has no observer to remove, and one
// whose view never loaded has no pager.
JMVGoShopRecordViewController::~JMVGoShopRecordViewController() {
  if (observing_) foundation::NotificationCenter::defaultCenter().removeObserver(this);
  if (pager_) pager_->detach();
}

void JMVGoShopRecordViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  // The view reaches under the bar: the list starts below it.
  const ui::Rect bounds = root->bounds();
  const double top = ui::NavigationBar::height;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top)),
                                               ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(JMVGoShopRecordTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVGoShopRecordTableViewCell>(); });
  root->addSubview(tableView_);

  noDataLabel_ = std::make_shared<ui::Label>(ui::Rect(20, top + 120, bounds.width() - 40, 30));
  noDataLabel_->setText(kNoDataText);
  noDataLabel_->setFont(ui::Font::systemFontOfSize(15));
  noDataLabel_->setTextColor(HexString::colorWithHexString("#aaaaaa"));
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  root->addSubview(noDataLabel_);

  RKPagedListController::Options options;
  options.pageSize = 10;
  options.firstPage = 1;
  // No end test: every pull past the end asks for the next page.
  options.endRule = RKPagedListController::EndRule::Never;
  options.dragPastEnd = kLoadMorePull;
  // The pager is a member and keeps the loader below, so a strong capture would make a cycle and
  // neither object would be freed. shared_from_this also needs the controller to be owned by a
  // shared_ptr already.
  std::weak_ptr<JMVGoShopRecordViewController> weak =
      std::static_pointer_cast<JMVGoShopRecordViewController>(shared_from_this());
  pager_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    RKDataHelper::shareInstance().userGetOrdersByPageNumber(
        ticket->page(), 156, 156,
        [weak, ticket](const std::optional<std::vector<std::shared_ptr<JMVUserTradeOrderModel>>>& page) {
          auto self = weak.lock();
          // A reply without a page counts as zero orders. When succeed returns false, the reply is
          // dropped before it touches the rows.
          const auto orders = page.value_or(std::vector<std::shared_ptr<JMVUserTradeOrderModel>>{});
          if (!self || !ticket->succeed(orders.size())) return;
          // A replacing reply is taken even when it is empty, which clears the list; an empty
          // further page changes nothing and skips the reload. With 10 orders held, a further page
          // of 3 gives 13 sections.
          if (ticket->replaces()) {
            self->dataSource_ = orders;
          } else if (orders.empty()) {
            return;
          } else {
            self->dataSource_.insert(self->dataSource_.end(), orders.begin(), orders.end());
          }
          self->tableView_->reloadData();
          if (!self->dataSource_.empty()) self->noDataLabel_->setHidden(true);
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
          if (!self || !ticket->fail()) return;
          self->showAlertMessage(message);
        });
  });
  pager_->attach(tableView_);
  pager_->loadFirstPage();
}

// Runs again whenever the screen comes back, so observing_ keeps the registration to one. It lasts
// until the destructor, which lets notices reach the rows while a bill or detail screen is on top.
void JMVGoShopRecordViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  if (observing_) return;
  observing_ = true;
  std::weak_ptr<JMVGoShopRecordViewController> weak =
      std::static_pointer_cast<JMVGoShopRecordViewController>(shared_from_this());
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, kStatusNotification, [weak](const foundation::Notification& notification) {
        if (auto self = weak.lock()) self->p_orderStatusChange(notification);
      });
}

void JMVGoShopRecordViewController::p_loadData() {
  if (pager_) pager_->refresh();
}

void JMVGoShopRecordViewController::loadMore() {
  if (pager_) pager_->loadMore();
}

// The notice's "id" is matched against orderNo, not against the model's id, and the search stops
// at the first match. A notice for an order that is not in the list changes nothing.
void JMVGoShopRecordViewController::p_orderStatusChange(const foundation::Notification& notification) {
  const std::string orderNo = goShopNoticeText(notification.userInfo, "id");
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    if (!dataSource_[i] || dataSource_[i]->orderNo.value_or("") != orderNo) continue;
    // A copy is changed and swapped in, so holders of the earlier pointer keep the values they
    // had. Fields absent from the notice become empty text instead of keeping the old value.
    auto copy = foundation::Record::deepCopy(*dataSource_[i]);
    copy->status = goShopNoticeText(notification.userInfo, "status");
    copy->ovPayment = goShopNoticeText(notification.userInfo, "ovPayment");
    copy->thirdPayment = goShopNoticeText(notification.userInfo, "thirdPayment");
    dataSource_[i] = copy;
    reloadOrder(i);
    return;
  }
}

// The button's title is the command: the pay title opens the bill and every other title cancels,
// so the cell must take its titles from the same constants.
void JMVGoShopRecordViewController::operationTapped(const std::string& orderId, ui::Button& button) {
  if (button.currentTitle() == JMVGoShopRecordTableViewCell::kPayTitle) {
    sdk::Analytics::shared().event("ov_orderlist_payment");
    auto bill = ui::ScreenFactory::instantiate("RKPayment", "RKPayTheBillViewController", Json{{"orderId", orderId}});
    if (auto* navigation = navigationController()) navigation->pushViewController(bill, true);
    return;
  }
  sdk::Analytics::shared().event("ov_orderlist_cancel");
  cancelOrder(orderId);
}

// The row changes only after the server's success reply. The order is then looked up again by id,
// because the list may have been replaced while the request ran; if it is gone, nothing is
// redrawn.
void JMVGoShopRecordViewController::cancelOrder(const std::string& orderId) {
  std::weak_ptr<JMVGoShopRecordViewController> weak =
      std::static_pointer_cast<JMVGoShopRecordViewController>(shared_from_this());
  RKDataHelper::shareInstance().userCancelOrderByOrderId(
      orderId,
      [weak, orderId](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        for (const auto& order : self->dataSource_) {
          if (order && order->id == orderId) {
            self->markCancelled(order);
            return;
          }
        }
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->showAlertMessage(message);
      });
}

// Writes into the shared object, so a detail screen holding the same pointer sees the new state
// too. Rows are found by pointer, not by id, and an order no longer listed just gets its status.
void JMVGoShopRecordViewController::markCancelled(const std::shared_ptr<JMVUserTradeOrderModel>& order) {
  order->status = "4";
  for (std::size_t i = 0; i < dataSource_.size(); ++i) {
    if (dataSource_[i] == order) reloadOrder(i);
  }
}

void JMVGoShopRecordViewController::reloadOrder(std::size_t index) {
  if (tableView_) tableView_->reloadRows({ui::IndexPath{static_cast<int>(index), 0}});
}

int JMVGoShopRecordViewController::numberOfSections(ui::TableView&) { return static_cast<int>(dataSource_.size()); }

std::shared_ptr<ui::TableViewCell> JMVGoShopRecordViewController::cellForRow(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JMVGoShopRecordTableViewCell>(
      tableView.dequeueReusableCell(JMVGoShopRecordTableViewCell::kIdentifier, indexPath));
  if (!cell) return cell;
  // There is no range check here: the table has to ask only for sections that numberOfSections
  // counted, which is why each change of length is followed by a reload. Model and handler are set
  // on each call because cells are reused.
  cell->setModel(dataSource_[indexPath.section]);
  std::weak_ptr<JMVGoShopRecordViewController> weak =
      std::static_pointer_cast<JMVGoShopRecordViewController>(shared_from_this());
  cell->setPaymentHandler([weak](const std::string& orderId, ui::Button& button) {
    if (auto self = weak.lock()) self->operationTapped(orderId, button);
  });
  return cell;
}

std::optional<double> JMVGoShopRecordViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return JMVGoShopRecordTableViewCell::kHeight;
}

void JMVGoShopRecordViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  sdk::Analytics::shared().event("ov_orderlist_info");
  tableView.deselectRow(indexPath, true);
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dataSource_.size())) return;
  auto order = dataSource_[indexPath.section];
  auto detail = std::make_shared<JMVOrderDetailViewController>();
  detail->setModel(order);
  std::weak_ptr<JMVGoShopRecordViewController> weak =
      std::static_pointer_cast<JMVGoShopRecordViewController>(shared_from_this());
  // The callback holds the order itself and not its index, which could point at another order
  // after page 1 is loaded again.
  detail->setCancelCallBack([weak, order] {
    if (auto self = weak.lock()) self->markCancelled(order);
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}
