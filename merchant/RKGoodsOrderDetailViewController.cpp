/*
 * Adds the shop's delivery step to a base screen that loads and shows an order. setUpBottom
 * decides from the order's status whether the bottom bar appears, and clickBottomBtn carries the
 * order's receiver data into a delivery form. When the form reports back, the order is loaded
 * again, so the new state comes from the service and isn't guessed here.
 */
#include "merchant/RKGoodsOrderDetailViewController.h"

#include "merchant/RKGoodsSendOutViewController.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

void RKGoodsOrderDetailViewController::setUpBottom() {
  bottomButton()->setTitle(std::string(kDeliverTitle));
  // Only an order waiting for delivery can be delivered. The shop has no one to phone: the goods
  // row's button does nothing here.
  showBottom(orderStatus() == 6);
}

void RKGoodsOrderDetailViewController::clickBottomBtn() {
  if (!navigationController()) return;
  const auto& order = orderDetail();
  // Points into the loaded order and owns nothing, so it must not be kept beyond this method. It
  // stays null if a link of the chain is missing, and the form then opens with empty receiver
  // fields.
  const RKUserTradeAddressModel* address = nullptr;
  if (order && order->orderPaymentResult && order->orderPaymentResult->userDistrict) {
    address = order->orderPaymentResult->userDistrict.get();
  }
  auto screen = std::make_shared<RKGoodsSendOutViewController>();
  screen->setReceiver(address ? address->receiverName.value_or("") : "");
  screen->setPhone(address ? address->mobileNo.value_or("") : "");
  // District and detail address are joined without a separator.
  screen->setAddress(address ? address->district.value_or("") + address->detailAddress.value_or("") : "");
  screen->setOrderId(order ? order->orderId.value_or("") : "");
  // The form keeps the block, so the block holds this screen weakly; the cast is needed because
  // weak_from_this yields the base type.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  screen->setSendOutBlock([weak](const std::string&) {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailViewController>(weak.lock())) self->loadOrder();
  });
  navigationController()->pushViewController(screen, true);
}
