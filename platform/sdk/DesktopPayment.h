#pragma once

#include "platform/sdk/Payment.h"

#include <memory>
#include <optional>
#include <string>

namespace net {
class HTTPRequestManager;
}

namespace sdk {

// The payment service on a desktop: no payment app exists, so the payer confirms the order on an
// action sheet in the key window ("确认付款" or "取消") and the result is "9000" or "6001". An
// order string that is not signed ("sign" and "sign_type" pairs) or names no amount, or a
// payment without a window to ask in, ends at once with "4000".
//
// Like the payment service, it reports a paid order to the order's notify address (a form POST
// of "out_trade_no", "trade_status" "TRADE_SUCCESS", "total_fee", "subject" and "seller_id"),
// and hands the result over once that notice has been answered. It does so only for an address
// on this machine (a local stand-in of the service): no real service is ever told of a payment
// that did not happen.
class DesktopPayment : public Payment {
 public:
  // What the payer is asked to confirm, read from the order string.
  struct Summary {
    std::string tradeNo;      // out_trade_no
    std::string subject;      // subject
    std::string body;         // body
    std::string amount;       // total_fee, yuan
    std::string seller;       // seller_id
    std::string notifyUrl;    // notify_url
    std::string scheme;
  };
  // Asks the payer; calls `answer` once with true (pay) or false (cancel).
  using Confirmation = std::function<void(const Summary& summary, std::function<void(bool pay)> answer)>;

  void payOrder(const std::string& orderStr, const std::string& fromScheme, ResultHandler callback) override;

  // Replaces the confirmation sheet (for a test that does without a window).
  void setConfirmation(Confirmation confirmation) { confirmation_ = std::move(confirmation); }

  // The summary of an order string; absent when it is not a signed order with an amount.
  static std::optional<Summary> summaryOf(const std::string& orderStr, std::string* problem = nullptr);
  // The sheet's title for an order.
  static std::string sheetTitle(const Summary& summary);
  static constexpr const char* kPayTitle = "确认付款";
  static constexpr const char* kCancelTitle = "取消";
  // Whether the payment notice goes to this address: http(s) on the loopback host.
  static bool notifiesAddress(const std::string& notifyUrl);

 private:
  void notifyPaid(const Summary& summary, std::function<void()> then);

  Confirmation confirmation_;
  std::shared_ptr<net::HTTPRequestManager> notifier_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
