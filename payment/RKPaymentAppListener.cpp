/*
 * Turns the payment app's completion notice into a paid-or-not call, holding at most one observer
 * through its token.
 */
#include "payment/RKPaymentAppListener.h"

#include "payment/Alipay.h"

void RKPaymentAppListener::start(const void* owner, Handler handler) {
  stop();
  token_ = foundation::NotificationCenter::defaultCenter().addObserver(
      owner, Alipay::kCompleteNotification,
      [handler = std::move(handler)](const foundation::Notification& notification) {
        if (handler) handler(isPaid(notification));
      });
}

void RKPaymentAppListener::stop() {
  if (token_) foundation::NotificationCenter::defaultCenter().removeObserver(token_);
  // Zero marks no observer, so a repeated stop, or the destructor's, removes nothing.
  token_ = 0;
}

bool RKPaymentAppListener::isPaid(const foundation::Notification& notification) {
  if (!notification.userInfo.is_object()) return false;
  auto found = notification.userInfo.find(Alipay::kResultKey);
  // A missing key or a non-boolean such as 1 counts as not paid.
  return found != notification.userInfo.end() && found->is_boolean() && found->get<bool>();
}
