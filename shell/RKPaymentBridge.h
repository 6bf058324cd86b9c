#pragma once

#include <functional>
#include <optional>
#include <string>

// How screens outside the payment area hand an order to the payment app. The payment area
// installs the bridge at start; the result comes back as the notification "ALIPAY_COMPLETE"
// with the flag "ALIPAY_RESULT" (true: paid).
class RKPaymentBridge {
 public:
  static constexpr const char* kCompleteNotification = "ALIPAY_COMPLETE";
  static constexpr const char* kResultKey = "ALIPAY_RESULT";

  using Text = std::optional<std::string>;
  using Pay = std::function<void(const Text& tradeNO, const Text& productName, const Text& productDescription,
                                 const Text& notifyURL, const Text& amount)>;

  // Payments with the deposit seller account (merchant deposits, the love-card page).
  static void setDepositAccountPay(Pay pay);
  // Does nothing until the payment area has installed the bridge.
  static void payWithDepositAccount(const Text& tradeNO, const Text& productName, const Text& productDescription,
                                    const Text& notifyURL, const Text& amount);
};
