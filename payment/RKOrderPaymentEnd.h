#pragma once

#include <functional>
#include <string>

// How a payment of an order (a bill, a goods purchase) ends on screen: the order lists hear the
// order's state, and the user reads a one-button alert whose button leaves the screen.
class RKOrderPaymentEnd {
 public:
  static constexpr const char* kStatusNotification = "NOTIFICATION_ORDERSTATUS_UPDATE";
  static constexpr const char* kFailedTitle = "订单支付失败,Orvalo余额已冻结";
  static constexpr const char* kFailedMessage = "可在\"我的Orvalo-我的订单\"中取消订单，解除冻结";
  static constexpr const char* kAlertButton = "确定";

  // What "NOTIFICATION_ORDERSTATUS_UPDATE" carries; an order whose state is unknown reads unpaid
  // ("1") with no amounts.
  struct Status {
    std::string id;
    std::string status = "1";
    std::string ovPayment;
    std::string thirdPayment;
  };
  static void announce(const void* sender, const Status& status);

  // An alert with the one button "确定", which runs `closed`.
  static void showAlert(const char* title, const char* message, int tag, std::function<void()> closed);

  RKOrderPaymentEnd() = delete;
};
