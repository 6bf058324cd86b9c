#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>

// Hears the payment app's result ("ALIPAY_COMPLETE") for one screen, from start until stop or the
// listener's end, so a screen hears only the payments made while it is on show.
class RKPaymentAppListener {
 public:
  using Handler = std::function<void(bool paid)>;

  RKPaymentAppListener() = default;
  RKPaymentAppListener(const RKPaymentAppListener&) = delete;
  RKPaymentAppListener& operator=(const RKPaymentAppListener&) = delete;
  ~RKPaymentAppListener() { stop(); }

  // Starts hearing, in place of any earlier start; `handler` gets whether the order was paid.
  void start(const void* owner, Handler handler);
  void stop();
  bool isListening() const { return token_ != 0; }

  // Whether a result notice says paid: its "ALIPAY_RESULT" is true.
  static bool isPaid(const foundation::Notification& notification);

 private:
  foundation::NotificationCenter::ObserverToken token_ = 0;
};
