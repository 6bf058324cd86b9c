/*
 * Runs an order detail screen around one loaded record. viewDidLoad builds the table and the
 * bottom bar, lets the subclass fit the bar, then starts the load; a good reply replaces the
 * record, refits the bar and reloads the table. The table callbacks pass that record on to
 * RKGoodsOrderDetailRows, which also copes with its absence before the first reply. Going back
 * reports the record's id and state before the screen is popped.
 */
#include "shell/RKGoodsOrderDetailBaseController.h"

#include "api/RKDataHelper.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "shell/RKShopOrderTexts.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

namespace {

constexpr double kRKGoodsOrderDetailButtonHeight = 44;

}  // namespace

RKGoodsOrderDetailBaseController::RKGoodsOrderDetailBaseController(std::string orderId, double bottomHeight)
    : orderId_(std::move(orderId)), bottomHeight_(bottomHeight) {}

void RKGoodsOrderDetailBaseController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 0, 0), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  RKGoodsOrderDetailRows::registerCells(*tableView_);
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  bottomView_ = std::make_shared<ui::View>();
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  bottomView_->setClipsToBounds(true);
  bottomView_->setHidden(true);
  bottomButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  bottomButton_->setTitleColor(ui::Color::whiteColor());
  bottomButton_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  bottomButton_->setCornerRadius(4);
  // The screen holds the button and the button holds this action, so a strong pointer here would
  // keep both alive for good.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  bottomButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailBaseController>(weak.lock())) self->clickBottomBtn();
  });
  bottomView_->addSubview(bottomButton_);
  root->addSubview(bottomView_);
  // The table and the bar must exist by now, because showBottom touches both. This class sizes
  // them only through showBottom, so a setUpBottom that never calls it leaves the table with its
  // zero frame.
  setUpBottom();
  loadOrder();
}

void RKGoodsOrderDetailBaseController::layoutBottom() {
  const ui::Rect bounds = view()->bounds();
  const double top = ui::NavigationBar::height;
  const double w = bounds.width();
  const double bottomTop = bounds.height() - bottomViewHeight_;
  // With bounds 667 high and a bar of 60, the table ends at 607. The lower limit of 0 keeps the
  // height from going negative in a very short view.
  tableView_->setFrame({0, top, w, std::max(0.0, bottomTop - top)});
  bottomView_->setFrame({0, bottomTop, w, bottomViewHeight_});
  // Centred on the bar's full height, not its current one, so the button keeps its place when the
  // bar collapses: a full height of 60 puts it at 8.
  bottomButton_->setFrame(
      {w - 135, (bottomHeight_ - kRKGoodsOrderDetailButtonHeight) / 2, 120, kRKGoodsOrderDetailButtonHeight});
}

void RKGoodsOrderDetailBaseController::showBottom(bool shown) {
  bottomView_->setHidden(!shown);
  bottomViewHeight_ = shown ? bottomHeight_ : kBottomHiddenHeight;
  layoutBottom();
}

long long RKGoodsOrderDetailBaseController::orderStatus() const {
  // A loaded order without a payment result also counts as -1, so subclasses can test the state
  // without checking pointers.
  if (!orderDetail_ || !orderDetail_->orderPaymentResult) return -1;
  return RKShopOrderTexts::integer(orderDetail_->orderPaymentResult->orderStatus);
}

void RKGoodsOrderDetailBaseController::loadOrder() {
  showProgressHUD();
  // The reply may arrive after the screen has gone; the weak pointer lets it be dropped then
  // instead of keeping the screen alive.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().userGetProductOrderDetailWithOrderId(
      orderId_, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailBaseController>(weak.lock());
        if (!self) return;
        self->hideProgressHUD();
        auto order = foundation::Record::fromJson<RKUserProductOrderPayModel>(data);
        // A reply that is no order changes nothing: the screen keeps what it showed.
        if (!order) return;
        // The record is stored first because both setUpBottom and the table's callbacks read it.
        self->orderDetail_ = order;
        self->setUpBottom();
        self->tableView_->reloadData();
      },
      [weak](const std::optional<std::string>&) {
        if (auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailBaseController>(weak.lock())) {
          self->hideProgressHUD();
        }
      });
}

void RKGoodsOrderDetailBaseController::reportOrderState() {
  if (!orderStateBlock_) return;
  std::optional<std::string> id, status;
  if (orderDetail_) {
    // The id comes from the loaded record, not from orderId_, so it is absent until a load
    // succeeds.
    id = orderDetail_->orderId;
    if (orderDetail_->orderPaymentResult) status = orderDetail_->orderPaymentResult->orderStatus;
  }
  // The call runs on a copy, so the callback stays whole even if it leads to orderStateBlock_
  // being replaced or the screen being released.
  auto block = orderStateBlock_;
  block(id, status);
}

void RKGoodsOrderDetailBaseController::onReturnBtnClicked() {
  // The opener hears the state before the pop, while this screen is still on the stack.
  reportOrderState();
  RKBaseController::onReturnBtnClicked();
}

bool RKGoodsOrderDetailBaseController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  // Going back by the button reports the state to the opener.
  return false;
}

int RKGoodsOrderDetailBaseController::numberOfRows(ui::TableView&, int section) {
  return RKGoodsOrderDetailRows::numberOfRows(section);
}

std::shared_ptr<ui::TableViewCell> RKGoodsOrderDetailBaseController::cellForRow(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  // phoneBlock() is asked for at every row, though only the goods row uses the result, so an
  // override should be cheap and free of side effects.
  return RKGoodsOrderDetailRows::cellForRow(tableView, indexPath, orderDetail_, phoneBlock());
}

std::optional<double> RKGoodsOrderDetailBaseController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return RKGoodsOrderDetailRows::heightForRow(indexPath, orderDetail_);
}

std::optional<double> RKGoodsOrderDetailBaseController::heightForHeader(ui::TableView&, int section) {
  return RKGoodsOrderDetailRows::heightForHeader(section);
}

std::shared_ptr<ui::View> RKGoodsOrderDetailBaseController::viewForHeader(ui::TableView&, int) {
  return RKGoodsOrderDetailRows::viewForHeader();
}
