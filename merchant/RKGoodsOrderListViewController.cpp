/*
 * Lists a shop's goods orders page by page and keeps their status in step with the screens opened
 * from it. The pager hands out a ticket, request fetches that page, and an accepted answer updates
 * dataArr_ and reloads the table. A row opens the order's detail, its button the delivery form;
 * both report back through blocks that end in setStatusOfOrder. That method changes the row in
 * place, so the list keeps its pages and needs no new request.
 */
#include "merchant/RKGoodsOrderListViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKGoodsOrderDetailViewController.h"
#include "merchant/RKGoodsSendOutViewController.h"
#include "merchant/RKShopGoodsOrderCell.h"
#include "shell/RKShopOrderTexts.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

RKGoodsOrderListViewController::~RKGoodsOrderListViewController() {
  // Null if the view was never loaded, as viewDidLoad makes the pager.
  if (pager_) pager_->detach();
}

void RKGoodsOrderListViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  // The table is already placed below the navigation bar, so an automatic inset would add the same
  // space again.
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  const double top = ui::NavigationBar::height;
  // The height is kept from going negative when the view is lower than the navigation bar.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top)),
                                               ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->registerCell(RKShopGoodsOrderCell::kIdentifier, [] { return std::make_shared<RKShopGoodsOrderCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  RKPagedListController::Options options;
  options.pageSize = 10;
  options.firstPage = 1;
  options.endRule = RKPagedListController::EndRule::ShortPage;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The pager belongs to the screen, so a strong capture here would keep both alive.
  pager_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderListViewController>(weak.lock())) {
      self->request(ticket);
    } else {
      // With the screen gone no request is sent, so the ticket is closed here rather than left
      // open.
      ticket->fail();
    }
  });
  pager_->attach(tableView_);
  // Table and pager must be connected first, since the answer reloads the table.
  pager_->loadFirstPage();
}

void RKGoodsOrderListViewController::request(const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().getShopProductOrderListWithShopId(
      shopId_, ticket->page(),
      [weak, ticket](const std::optional<std::vector<std::shared_ptr<RKShopProductOrderListModel>>>& orders) {
        auto self = std::dynamic_pointer_cast<RKGoodsOrderListViewController>(weak.lock());
        // A missing list counts as an empty page. The count is taken before null entries are
        // dropped, so the pager sees the page as the service sent it.
        const std::size_t count = orders ? orders->size() : 0;
        // A refused ticket ends the callback here, before the list is changed.
        if (!self || !ticket->succeed(count)) return;
        self->hideProgressHUD();
        // A page that replaces the list clears it first; other pages are added at its end.
        if (ticket->replaces()) self->dataArr_.clear();
        if (orders) {
          for (const auto& order : *orders) {
            // Null entries are left out here, which lets the row methods use the pointers in
            // dataArr_ without a check.
            if (order) self->dataArr_.push_back(order);
          }
        }
        // The rows carry the web page's address; an empty list keeps the one known before.
        if (!self->dataArr_.empty()) self->websiteOrdersUrl_ = self->dataArr_.back()->websiteOrdersUrl;
        self->tableView_->reloadData();
      },
      [weak, ticket](const std::optional<std::string>& message) {
        auto self = std::dynamic_pointer_cast<RKGoodsOrderListViewController>(weak.lock());
        // Orders already listed stay in place after a failure; just the message is shown.
        if (!self || !ticket->fail()) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKGoodsOrderListViewController::setStatusOfOrder(const std::optional<std::string>& orderId,
                                                      const std::optional<std::string>& status) {
  // Without this check a missing id would equal the missing id of some row, and the wrong order
  // would change.
  if (!orderId) return;
  auto found = std::find_if(dataArr_.begin(), dataArr_.end(), [&](const auto& order) { return order->id == orderId; });
  // The order may have left the list through a refresh while another screen was open; then there
  // is nothing to update.
  if (found == dataArr_.end()) return;
  (*found)->status = status;
  // The status also decides the row's height, so the table is reloaded and not just the label
  // changed.
  if (tableView_) tableView_->reloadData();
}

int RKGoodsOrderListViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(dataArr_.size()); }

std::shared_ptr<ui::TableViewCell> RKGoodsOrderListViewController::cellForRow(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKShopGoodsOrderCell>(
      tableView.dequeueReusableCell(RKShopGoodsOrderCell::kIdentifier, indexPath));
  if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArr_.size())) return cell;
  auto order = dataArr_[indexPath.row];
  cell->setCellWithShopProductOrder(*order);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The cell can outlive a refresh that drops its order. Held weakly, such an order is gone by the
  // time of a tap, and the tap does nothing.
  std::weak_ptr<RKShopProductOrderListModel> weakOrder = order;
  // Set on each fill, because a reused cell would otherwise still send out the order it showed
  // before.
  cell->setSendOutBlock([weak, weakOrder] {
    auto self = std::dynamic_pointer_cast<RKGoodsOrderListViewController>(weak.lock());
    auto row = weakOrder.lock();
    if (self && row) self->sendOut(*row);
  });
  return cell;
}

std::optional<double> RKGoodsOrderListViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArr_.size())) return RKShopGoodsOrderCell::kHeight;
  // 6 is the status for which the detail screen, too, offers delivery; such a row is given
  // kSendOutHeight instead of kHeight.
  const bool waiting = RKShopOrderTexts::integer(dataArr_[indexPath.row]->status) == 6;
  return waiting ? RKShopGoodsOrderCell::kSendOutHeight : RKShopGoodsOrderCell::kHeight;
}

void RKGoodsOrderListViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Comes before the checks, so the row loses its highlight even if no screen opens.
  tableView.deselectRow(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArr_.size()) || !navigationController()) return;
  auto detail = std::make_shared<RKGoodsOrderDetailViewController>(dataArr_[indexPath.row]->id.value_or(""));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The detail reports its order's id with the status, so the row is found by id. An index could
  // point to another order after a refresh.
  detail->setOrderStatusBlock([weak](const std::optional<std::string>& orderId, const std::optional<std::string>& status) {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderListViewController>(weak.lock())) {
      self->setStatusOfOrder(orderId, status);
    }
  });
  navigationController()->pushViewController(detail, true);
}

// Copies the texts it needs into the form, so the order may leave the list while the form is open.
// The caller holds it by a shared pointer during this call.
void RKGoodsOrderListViewController::sendOut(const RKShopProductOrderListModel& order) {
  if (!navigationController()) return;
  auto screen = std::make_shared<RKGoodsSendOutViewController>();
  screen->setReceiver(order.receiverName.value_or(""));
  screen->setPhone(order.mobileNo.value_or(""));
  screen->setOrderId(order.id.value_or(""));
  screen->setAddress(order.district.value_or("") + order.detailAddress.value_or(""));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  screen->setSendOutBlock([weak](const std::string& orderId) {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderListViewController>(weak.lock())) {
      // The row takes the shipped status at once, without asking the service; the detail screen
      // loads its order again instead.
      self->setStatusOfOrder(orderId, std::string(kShippedStatus));
    }
  });
  navigationController()->pushViewController(screen, true);
}
