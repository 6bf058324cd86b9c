/*
 * Runs the actions on one goods order. The order's state decides the bottom button, the button's
 * title decides the action, and both cancelling and confirming go through changeOrder, which loads
 * the order again on success instead of altering it locally. Callbacks hold the screen weakly, so
 * an answer or a tap that comes after it is gone does nothing. The back button reports the state
 * before it navigates.
 */
#include "payment/RKUserGoodsOrderDetailViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

// A missing or wrongly typed argument is skipped and the screen keeps its default, so a screen is
// returned in every case. The number 12 and the text "12" both give the id "12", while 12.5 is
// ignored.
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

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from the constructor.
std::weak_ptr<RKUserGoodsOrderDetailViewController> RKUserGoodsOrderDetailViewController::weakSelf() {
  return std::static_pointer_cast<RKUserGoodsOrderDetailViewController>(shared_from_this());
}

// Only states 1 and 7 have an action. In any other state the button and the bar are both hidden
// and the title stays as it was.
void RKUserGoodsOrderDetailViewController::setUpBottom() {
  const long long state = orderStatus();
  const bool shown = state == 1 || state == 7;
  const auto& button = bottomButton();
  if (state == 1) button->setTitle(std::string(kCancelTitle));
  if (state == 7) button->setTitle(std::string(kReceiptTitle));
  button->setHidden(!shown);
  showBottom(shown);
}

// Cancelling is sent at once, while confirming the receipt asks first.
void RKUserGoodsOrderDetailViewController::clickBottomBtn() {
  const std::string title = bottomButton()->currentTitle();
  if (title == kCancelTitle) {
    cancelOrder();
  } else if (title == kReceiptTitle) {
    auto weak = weakSelf();
    auto alert = std::make_shared<ui::AlertView>(kReceiptAlertTitle, "", ui::AlertView::PlainCancel{"取消"},
                                                 std::vector<std::string>{"确定"}, [weak](ui::AlertView&, int index) {
                                                   auto self = weak.lock();
                                                   // Index 0 is the alert's cancel button; the one
                                                   // other button confirms.
                                                   if (self && index != 0) self->confirmReceipt();
                                                 });
    alert->show();
  }
}

void RKUserGoodsOrderDetailViewController::changeOrder(const OrderRequest& request) {
  showProgressHUD();
  auto weak = weakSelf();
  const auto& order = orderDetail();
  // The loaded order's own id is preferred; before an order is loaded, or if it carries none, the
  // id the screen was opened with is sent.
  request(
      order ? order->orderId.value_or(orderId()) : orderId(),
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

void RKUserGoodsOrderDetailViewController::cancelOrder() {
  changeOrder([](const std::string& id, auto success, auto failure) {
    RKDataHelper::shareInstance().userDeleteProductOrderWithOrderId(id, std::move(success), std::move(failure));
  });
}

void RKUserGoodsOrderDetailViewController::confirmReceipt() {
  changeOrder([](const std::string& id, auto success, auto failure) {
    RKDataHelper::shareInstance().userReceivedProductWithOrderId(id, std::move(success), std::move(failure));
  });
}

void RKUserGoodsOrderDetailViewController::callShop() {
  const auto& order = orderDetail();
  // No order, no payment result and no number all end as an empty text, so one check of the call's
  // result covers them.
  const std::string phoneNo =
      order && order->orderPaymentResult ? order->orderPaymentResult->shopPhoneNo.value_or("") : "";
  // Only a number goes to the dialler, which asks the user first: the service's text never
  // becomes an address of its own.
  if (!sdk::SystemActions::shared().call(phoneNo)) showAlertMessage(std::string(kNoPhoneMessage));
}

void RKUserGoodsOrderDetailViewController::onReturnBtnClicked() {
  // Comes first because both ways out below leave the screen, and the opener must hear the state
  // in either case.
  reportOrderState();
  auto* navigation = navigationController();
  if (isFromPay_ && navigation) {
    // Paid without the payment app: back past the purchase to the goods.
    const auto& stack = navigation->viewControllers();
    // With four screens on the stack the target is index 1, two below this one. A stack of fewer
    // than three has no such index and takes the ordinary way back.
    if (stack.size() >= 3) {
      navigation->popToIndex(stack.size() - 3, true);
      // Without this return the base class would handle the same tap a second time.
      return;
    }
  }
  RKBaseController::onReturnBtnClicked();
}

// The block captures the screen weakly, so whoever stores it does not keep the screen alive.
std::function<void()> RKUserGoodsOrderDetailViewController::phoneBlock() {
  auto weak = weakSelf();
  return [weak] {
    if (auto self = weak.lock()) self->callShop();
  };
}
