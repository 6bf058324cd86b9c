/*
 * Keeps one payment function for the whole process and forwards orders to it, passing absent texts
 * on as absent.
 */
#include "shell/RKPaymentBridge.h"

#include <utility>

namespace {

// Built on first use, so even a very early installation finds it ready.
RKPaymentBridge::Pay& depositAccountPay() {
  static RKPaymentBridge::Pay pay;
  return pay;
}

}  // namespace

void RKPaymentBridge::setDepositAccountPay(Pay pay) { depositAccountPay() = std::move(pay); }

void RKPaymentBridge::payWithDepositAccount(const Text& tradeNO, const Text& productName,
                                            const Text& productDescription, const Text& notifyURL,
                                            const Text& amount) {
  if (depositAccountPay()) depositAccountPay()(tradeNO, productName, productDescription, notifyURL, amount);
}
