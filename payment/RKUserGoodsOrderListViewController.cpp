/*
 * Shows the consumer's goods orders page by page and lets a row be cancelled, confirmed or opened.
 * viewDidLoad builds the views and the paging object, whose answers fill dataArr_, the one source
 * the table reads. A change made from a row's button or on the detail screen ends in setStatus,
 * which alters the stored order and redraws the table without fetching anything. Requests, alerts
 * and the detail screen hold this controller weakly, so late answers are dropped.
 */
#include "payment/RKUserGoodsOrderListViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/RKUserProductTradeOrderModel.h"
#include "payment/RKUserGoodsOrderCell.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

namespace {

// The list's view keeps the table over its whole size below the bar, so the order screen can
// give the page any frame.
class RKUserGoodsOrderListView : public ui::View {
 public:
  std::function<void()> onLayout;
  void layoutSubviews() override {
    // Empty until viewDidLoad sets it, so a layout before that does nothing.
    if (onLayout) onLayout();
  }
};

}  // namespace

RKUserGoodsOrderListViewController::~RKUserGoodsOrderListViewController() {
  // The paging object exists only once viewDidLoad has run, hence the test.
  if (paging_) paging_->detach();
}

std::weak_ptr<RKUserGoodsOrderListViewController> RKUserGoodsOrderListViewController::weakSelf() {
  return std::static_pointer_cast<RKUserGoodsOrderListViewController>(shared_from_this());
}

// The order of steps matters: the table and the label must exist before the placing closure
// captures them, and the table before paging is attached to it and the first page is asked for.
void RKUserGoodsOrderListViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  auto holder = std::make_shared<RKUserGoodsOrderListView>();
  holder->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  root->addSubview(holder);

  tableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, {0, 0}}, ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKUserGoodsOrderCell::kIdentifier, [] { return std::make_shared<RKUserGoodsOrderCell>(); });
  holder->addSubview(tableView_);

  noDataLabel_ = std::make_shared<ui::Label>();
  noDataLabel_->setText(std::string(kNoDataText));
  noDataLabel_->setFont(ui::Font::systemFontOfSize(15));
  noDataLabel_->setTextColor(HexString::colorWithHexString("#aaaaaa"));
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setHidden(true);
  holder->addSubview(noDataLabel_);

  std::weak_ptr<ui::View> weakRoot = root;
  std::weak_ptr<RKUserGoodsOrderListView> weakHolder = holder;
  // The holder stores this closure and is itself held by the root view. Strong captures of either
  // would form a cycle and keep the views alive, so all four are weak.
  auto place = [weakRoot, weakHolder, table = std::weak_ptr<ui::TableView>(tableView_),
                label = std::weak_ptr<ui::Label>(noDataLabel_)] {
    auto root = weakRoot.lock();
    auto holder = weakHolder.lock();
    auto list = table.lock();
    auto noData = label.lock();
    if (!root || !holder || !list || !noData) return;
    const ui::Rect bounds = root->bounds();
    holder->setFrame(bounds);
    const double top = ui::NavigationBar::height;
    // A view lower than the bar would give a negative height; with a bar of 64, say, and a view of
    // 40 the table gets 0.
    list->setFrame({{0, top}, {bounds.width(), std::max(0.0, bounds.height() - top)}});
    noData->setFrame({{0, top + 150}, {bounds.width(), 30}});
  };
  holder->onLayout = place;
  // Gives the views their frames now, without waiting for the first layout pass.
  place();

  RKPagedListController::Options options;
  options.pageSize = kPageSize;
  options.endRule = RKPagedListController::EndRule::ShortPage;
  auto weak = weakSelf();
  // Called by the paging object for each page it wants. Both answers keep the ticket, which says
  // which page was asked for and whether the result still counts.
  paging_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    if (!weak.lock()) return;
    RKDataHelper::shareInstance().usergetProductTradeOrderWithPageNumber(
        ticket->page(),
        [weak, ticket](const std::optional<std::vector<std::shared_ptr<RKUserProductTradeOrderModel>>>& orders) {
          auto self = weak.lock();
          std::vector<std::shared_ptr<RKUserProductTradeOrderModel>> page;
          for (const auto& order : orders.value_or(std::vector<std::shared_ptr<RKUserProductTradeOrderModel>>{})) {
            // Null entries are dropped here, which is why setStatus, cellForRow and didSelectRow
            // can dereference the elements of dataArr_ unchecked.
            if (order) page.push_back(order);
          }
          // A result the ticket turns down changes nothing, neither the rows nor the progress
          // indicator.
          if (!self || !ticket->succeed(page.size())) return;
          self->hideProgressHUD();
          // The old rows are cleared only when their replacement has arrived, so they stay on show
          // during a refresh and survive one that fails. Other pages are appended.
          if (ticket->replaces()) self->dataArr_.clear();
          self->dataArr_.insert(self->dataArr_.end(), page.begin(), page.end());
          // Judged by the whole list, not by this page: an empty later page after ten stored
          // orders does not bring up the text.
          self->noDataLabel_->setHidden(!self->dataArr_.empty());
          self->tableView_->reloadData();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
          // A failure leaves dataArr_ and the empty-list text as they were and only shows the
          // message.
          if (!self || !ticket->fail()) return;
          self->hideProgressHUD();
          self->showAlertMessage(message);
        });
  });
  paging_->attach(tableView_);
  // A pull goes through refreshData and not straight to the paging object, so it gets the progress
  // indicator and the check for a load under way.
  paging_->setPullAction([weak] {
    if (auto self = weak.lock()) self->refreshData();
  });
  // Shown before the request starts, because the answer is what hides it; the other way round a
  // very quick answer could leave it standing.
  showProgressHUD();
  paging_->loadFirstPage();
}

// False until viewDidLoad has created the paging object.
bool RKUserGoodsOrderListViewController::isNoMoreData() const { return paging_ && paging_->isComplete(); }

// A refresh asked for while a page is loading is not queued; the running request simply goes on.
// Before viewDidLoad the call does nothing.
void RKUserGoodsOrderListViewController::refreshData() {
  if (!paging_) return;
  if (paging_->isLoading()) {
    // The request in flight ends the indicator; only the pull's spin stops here.
    paging_->endPull();
    return;
  }
  showProgressHUD();
  paging_->refresh();
}

// Unlike refreshData this shows no progress indicator.
void RKUserGoodsOrderListViewController::loadMore() {
  if (paging_) paging_->loadMore();
}

std::shared_ptr<ui::TableViewCell> RKUserGoodsOrderListViewController::cellForRow(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKUserGoodsOrderCell>(
      tableView.dequeueReusableCell(RKUserGoodsOrderCell::kIdentifier, indexPath));
  // A row beyond the stored orders gets the cell just as it was dequeued, which avoids reading
  // past the end of dataArr_.
  if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArr_.size())) return cell;
  const auto& order = *dataArr_[indexPath.row];
  cell->setCellWithOrderData(order);
  // The row's order by id, not by position: the list may have changed when the button is tapped.
  const std::string orderId = order.id.value_or("");
  auto weak = weakSelf();
  // Set anew each time the cell is filled, so a reused cell acts for the order it now shows and
  // not for an earlier one.
  cell->setBottomBtnBlock([weak, orderId](int type) {
    if (auto self = weak.lock()) self->bottomButton(type, orderId);
  });
  return cell;
}

// Every row has the same height because the cell places its views at fixed vertical positions that
// add up to kHeight.
std::optional<double> RKUserGoodsOrderListViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return RKUserGoodsOrderCell::kHeight;
}

// Cancelling starts at once, while confirming waits for the alert. Types other than these two are
// ignored.
void RKUserGoodsOrderListViewController::bottomButton(int type, const std::string& orderId) {
  if (type == RKUserGoodsOrderCell::kCancelOrder) {
    p_deleteUserProductOrderWithOrderId(orderId);
    return;
  }
  if (type != RKUserGoodsOrderCell::kConfirmReceipt) return;
  auto weak = weakSelf();
  auto alert = std::make_shared<ui::AlertView>(kReceiptAlertTitle, "", ui::AlertView::PlainCancel{"取消"},
                                               std::vector<std::string>{"确定"},
                                               [weak, orderId](ui::AlertView&, int index) {
                                                 auto self = weak.lock();
                                                 // Index 0 is the alert's cancel button. The id was
                                                 // copied into the closure, so the right order is
                                                 // confirmed even if the rows have moved meanwhile.
                                                 if (self && index != 0) self->p_receivedProductWithOrderId(orderId);
                                               });
  alert->show();
}

// Alters the first order with this id and stops; an order without an id never matches, and an
// unknown id changes nothing. The reload makes the cell choose its button again: an order going
// from "7" to "2" loses its button, since only 1 and 7 have one.
void RKUserGoodsOrderListViewController::setStatus(const std::string& orderId, const std::string& status) {
  for (auto& order : dataArr_) {
    if (order->id && *order->id == orderId) {
      order->status = status;
      tableView_->reloadData();
      return;
    }
  }
}

void RKUserGoodsOrderListViewController::p_deleteUserProductOrderWithOrderId(const std::string& orderId) {
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userDeleteProductOrderWithOrderId(
      orderId,
      [weak, orderId](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // Set only after the service has accepted the request, so a failed one leaves the row and
        // its button as they were.
        self->setStatus(orderId, "4");
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

// Works like the cancel request but leaves the order at "2". The row is found again by id when the
// answer comes, as a refresh may have replaced the list in between.
void RKUserGoodsOrderListViewController::p_receivedProductWithOrderId(const std::string& orderId) {
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userReceivedProductWithOrderId(
      orderId,
      [weak, orderId](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->setStatus(orderId, "2");
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

// Receives what the detail screen reports on the way back. Without both an id and a status there
// is nothing to match or to set, so the report is dropped.
void RKUserGoodsOrderListViewController::orderDetailChanged(const std::optional<std::string>& orderId,
                                                            const std::optional<std::string>& status) {
  if (!orderId || !status) return;
  setStatus(*orderId, *status);
}

void RKUserGoodsOrderListViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Comes before the range check so that the highlight goes away even if the row no longer has an
  // order.
  tableView.deselectRow(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArr_.size())) return;
  auto detail = std::make_shared<RKUserGoodsOrderDetailViewController>();
  detail->setOrderId(dataArr_[indexPath.row]->id.value_or(""));
  // Opened from the list, the detail screen goes back by the ordinary way and not past two
  // screens.
  detail->setIsFromPay(false);
  auto weak = weakSelf();
  // The detail screen stores this block, so a weak capture keeps it from holding the list alive.
  detail->setOrderDetailViewBlock([weak](const std::optional<std::string>& orderId, const std::optional<std::string>& status) {
    if (auto self = weak.lock()) self->orderDetailChanged(orderId, status);
  });
  // Embedded in the order screen the page has no stack of its own: the parent's is used.
  ui::NavigationController* navigation = navigationController();
  // With neither a stack of its own nor one from a parent, the tap opens nothing.
  if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
  if (navigation) navigation->pushViewController(detail, true);
}
