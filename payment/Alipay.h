#pragma once

#include "payment/Order.h"
#include "shell/RKPaymentBridge.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>

// The one place where the client hands a payment to the payment app. A screen that has an order
// at the service calls one of the two class methods (one per seller account); the bridge builds
// and signs the order string and gives it to the payment service's SDK. The result comes back as
// the notification "ALIPAY_COMPLETE" with the flag "ALIPAY_RESULT" (true: paid; false: failed or
// cancelled); a paid order also leaves "USERDEFAULTS_ALIPAY_PAYMARK" and
// "USERDEFAULTS_ALIPAY_ORDERNUM" for the store home. Other result codes post nothing.
//
// Each account (partner id, seller account, private key) comes from configuration:
// "payment.accountA" serves merchant deposits and the love-card page, "payment.accountB" bills,
// goods purchases and goods orders. The key is read from the PEM file that "privateKeyFile"
// names (a relative path from the resources folder) at each payment, into memory only. Without a
// partner, a seller or a readable key the payment stops with an alert; so does an order whose
// amount is no payable sum or whose values would break the order string. Main thread only.
class Alipay {
 public:
  static constexpr const char* kCompleteNotification = RKPaymentBridge::kCompleteNotification;
  static constexpr const char* kResultKey = RKPaymentBridge::kResultKey;
  static constexpr const char* kPayMarkKey = "USERDEFAULTS_ALIPAY_PAYMARK";
  static constexpr const char* kOrderNumKey = "USERDEFAULTS_ALIPAY_ORDERNUM";
  static constexpr const char* kAppScheme = "RKOrvalo";
  static constexpr const char* kAlertTitle = "提示";
  static constexpr const char* kMissingAccountMessage = "缺少partner或者seller或者私钥。";
  static constexpr const char* kRefusedOrderMessage = "订单信息有误，无法支付。";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kDepositAccount = "payment.accountA";
  static constexpr const char* kTradeAccount = "payment.accountB";
  // A key file is never this long: a longer one is no key.
  static constexpr size_t kMaxKeyFileBytes = 64 * 1024;

  struct SellerAccount {
    std::string partner;
    std::string seller;
    std::string privateKey;  // PEM text; empty when none could be read
  };

  using Text = RKPaymentBridge::Text;

  // Seller account A: merchant deposits (and paying a pending one), the love-card page.
  static void callAlipayWithTradeOrderNum(const Text& tradeNO, const Text& productName,
                                          const Text& productDescription, const Text& notifyURL, const Text& amount);
  // Seller account B: bills, goods purchases, goods orders.
  static void callAlipayForPaymentWithTradeOrderNum(const Text& tradeNO, const Text& productName,
                                                    const Text& productDescription, const Text& notifyURL,
                                                    const Text& amount);

  // The configured account under `path` ("payment.accountA"), its key read from its file.
  static SellerAccount account(const std::string& path);
  // The order a payment hands over: the account, the arguments and the fixed fields. The name
  // and description are only shown to the payer: their '"' and '&' become the full-width "＂"
  // and "＆", which the order string can carry.
  static Order orderFor(const SellerAccount& account, const Text& tradeNO, const Text& productName,
                        const Text& productDescription, const Text& notifyURL, const Text& amount);
  // Whether the amount can be paid: a positive number of yuan written with digits and at most two
  // decimals ("12", "0.5", "12.30").
  static bool isPayableAmount(const Text& amount);
  // What the payment SDK's result does: stores the marks for "9000", posts for "9000", "4000" and
  // "6001", nothing otherwise.
  static void handleResult(const Json& resultDic, const Text& tradeNO);
  // The sender of "ALIPAY_COMPLETE".
  static const void* sender();

  Alipay() = delete;

 private:
  static void pay(const SellerAccount& account, const Text& tradeNO, const Text& productName,
                  const Text& productDescription, const Text& notifyURL, const Text& amount);
  static void showAlert(const std::string& message);
};
