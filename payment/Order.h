#pragma once

#include <optional>
#include <string>
#include <string_view>

// One payment order as the payment app takes it. description() writes the unsigned order string:
// each present field as key="value" in a fixed order, joined by "&". An empty text counts as
// present; an absent field writes nothing.
class Order {
 public:
  std::optional<std::string> partner;             // "partner"
  std::optional<std::string> seller;              // "seller_id"
  std::optional<std::string> tradeNO;             // "out_trade_no"
  std::optional<std::string> productName;         // "subject"
  std::optional<std::string> productDescription;  // "body"
  std::optional<std::string> amount;              // "total_fee", yuan
  std::optional<std::string> notifyURL;           // "notify_url"
  std::optional<std::string> service;             // "service"
  std::optional<std::string> paymentType;         // "payment_type"
  std::optional<std::string> inputCharset;        // "_input_charset"
  std::optional<std::string> itBPay;              // "it_b_pay"
  std::optional<std::string> showUrl;             // "show_url"
  std::optional<std::string> rsaDate;             // "sign_date"
  std::optional<std::string> appID;               // "app_id"

  // The order string; absent when a value would break it. Values are not escaped in the string:
  // a '"' would end its pair early, and a '&' followed by key="..." would read as a pair of its
  // own, so a '"' goes in no value and a '&' only into the notify address (an address's query).
  std::optional<std::string> description() const;
  // The key of the first field whose value cannot go into an order string; absent when all can.
  std::optional<std::string> unsafeField() const;
  // Whether `value` may stand under `key` ("notify_url", "subject", ...).
  static bool isSafeValue(std::string_view key, std::string_view value);
};
