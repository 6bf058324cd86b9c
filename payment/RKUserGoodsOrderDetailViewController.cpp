#include "payment/RKUserGoodsOrderDetailViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "platform/foundation/Record.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "shell/RKShopOrderTexts.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

std::shared_ptr<RKUserGoodsOrderDetailViewController> RKUserGoodsOrderDetailViewController::withArguments(
    const Json& arguments) {
  auto screen = std::make_shared<RKUserGoodsOrderDetailViewController>();
  if (!arguments.is_object()) return screen;
  if (auto id = arguments.find("orderId"); id != arguments.end()) {
    if (id->is_string()) screen->setOrderId(id->get<std::string>());
    if (id->is_number_integer()) screen->setOrderId(std::to_string(id->get<long long>()));
  }
  if (auto fromPay = arguments.find("isFromPay"); fromPay != arguments.end() && fromPay->is_boolean()) {
    screen->setIsFromPay(fromPay->get<bool>());
  }
  return screen;
}

std::weak_ptr<RKUserGoodsOrderDetailViewController> RKUserGoodsOrderDetailViewController::weakSelf() {
  return std::static_pointer_cast<RKUserGoodsOrderDetailViewController>(shared_from_this());
}

void RKUserGoodsOrderDetailViewController::viewDidLoad() {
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
  payBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  payBtn_->setTitleColor(ui::Color::whiteColor());
  payBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  payBtn_->setCornerRadius(4);
  payBtn_->setHidden(true);
  auto weak = weakSelf();
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickBottomBtn();
  });
  bottomView_->addSubview(payBtn_);
  root->addSubview(bottomView_);
  layoutBottom();
  loadOrder();
}

void RKUserGoodsOrderDetailViewController::layoutBottom() {
  const ui::Rect bounds = view()->bounds();
  const double top = ui::NavigationBar::height;
  const double w = bounds.width();
  const double bottomTop = bounds.height() - bottomViewHeight_;
  tableView_->setFrame({0, top, w, std::max(0.0, bottomTop - top)});
  bottomView_->setFrame({0, bottomTop, w, bottomViewHeight_});
  payBtn_->setFrame({w - 135, 8, 120, 44});
}

long long RKUserGoodsOrderDetailViewController::orderStatus() const {
  if (!orderDetail_ || !orderDetail_->orderPaymentResult) return -1;
  return RKShopOrderTexts::integer(orderDetail_->orderPaymentResult->orderStatus);
}

void RKUserGoodsOrderDetailViewController::loadOrder() {
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userGetProductOrderDetailWithOrderId(
      orderId_, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        auto order = foundation::Record::fromJson<RKUserProductOrderPayModel>(data);
        // A reply that is no order changes nothing: the screen keeps what it showed.
        if (!order) return;
        self->orderDetail_ = order;
        self->setUpBottom();
        self->tableView_->reloadData();
      },
      [weak](const std::optional<std::string>&) {
        if (auto self = weak.lock()) self->hideProgressHUD();
      });
}

void RKUserGoodsOrderDetailViewController::setUpBottom() {
  const long long state = orderStatus();
  const bool shown = state == 1 || state == 7;
  if (state == 1) payBtn_->setTitle(std::string(kCancelTitle));
  if (state == 7) payBtn_->setTitle(std::string(kReceiptTitle));
  payBtn_->setHidden(!shown);
  bottomView_->setHidden(!shown);
  bottomViewHeight_ = shown ? kBottomHeight : kBottomHiddenHeight;
  layoutBottom();
}

void RKUserGoodsOrderDetailViewController::clickBottomBtn() {
  const std::string title = payBtn_->currentTitle();
  if (title == kCancelTitle) {
    cancelOrder();
  } else if (title == kReceiptTitle) {
    auto weak = weakSelf();
    auto alert = std::make_shared<ui::AlertView>(kReceiptAlertTitle, "", std::string("取消"),
                                                 std::vector<std::string>{"确定"}, [weak](ui::AlertView&, int index) {
                                                   auto self = weak.lock();
                                                   if (self && index != 0) self->confirmReceipt();
                                                 });
    alert->show();
  }
}

void RKUserGoodsOrderDetailViewController::cancelOrder() {
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userDeleteProductOrderWithOrderId(
      orderDetail_ ? orderDetail_->orderId.value_or(orderId_) : orderId_,
      [weak](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->loadOrder();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKUserGoodsOrderDetailViewController::confirmReceipt() {
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userReceivedProductWithOrderId(
      orderDetail_ ? orderDetail_->orderId.value_or(orderId_) : orderId_,
      [weak](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->loadOrder();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKUserGoodsOrderDetailViewController::callShop() {
  const std::string phoneNo = orderDetail_ && orderDetail_->orderPaymentResult
                                  ? orderDetail_->orderPaymentResult->shopPhoneNo.value_or("")
                                  : "";
  // Only a number goes to the dialler: the service's text never becomes an address of its own.
  const bool dialable = !phoneNo.empty() && std::all_of(phoneNo.begin(), phoneNo.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')';
  });
  if (!dialable) {
    showAlertMessage(std::string(kNoPhoneMessage));
    return;
  }
  sdk::SystemActions::shared().dial(phoneNo);
}

void RKUserGoodsOrderDetailViewController::onReturnBtnClicked() {
  if (orderDetailViewBlock_) {
    std::optional<std::string> id, status;
    if (orderDetail_) {
      id = orderDetail_->orderId;
      if (orderDetail_->orderPaymentResult) status = orderDetail_->orderPaymentResult->orderStatus;
    }
    auto block = orderDetailViewBlock_;
    block(id, status);
  }
  auto* navigation = navigationController();
  if (isFromPay_ && navigation) {
    // Paid without the payment app: back past the purchase to the goods.
    const auto& stack = navigation->viewControllers();
    if (stack.size() >= 3) {
      navigation->popToIndex(stack.size() - 3, true);
      return;
    }
  }
  RKBaseController::onReturnBtnClicked();
}

bool RKUserGoodsOrderDetailViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  // Going back by the button reports the state to the opener.
  return false;
}

int RKUserGoodsOrderDetailViewController::numberOfRows(ui::TableView&, int section) {
  return RKGoodsOrderDetailRows::numberOfRows(section);
}

std::shared_ptr<ui::TableViewCell> RKUserGoodsOrderDetailViewController::cellForRow(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  auto weak = weakSelf();
  return RKGoodsOrderDetailRows::cellForRow(tableView, indexPath, orderDetail_, [weak] {
    if (auto self = weak.lock()) self->callShop();
  });
}

std::optional<double> RKUserGoodsOrderDetailViewController::heightForRow(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
  return RKGoodsOrderDetailRows::heightForRow(indexPath, orderDetail_);
}

std::optional<double> RKUserGoodsOrderDetailViewController::heightForHeader(ui::TableView&, int section) {
  return RKGoodsOrderDetailRows::heightForHeader(section);
}

std::shared_ptr<ui::View> RKUserGoodsOrderDetailViewController::viewForHeader(ui::TableView&, int) {
  return RKGoodsOrderDetailRows::viewForHeader();
}
