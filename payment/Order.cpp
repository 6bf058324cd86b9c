/*
 * Writes the present fields of an order as one string. orderPairs fixes the keys and their
 * sequence for both unsafeField and description, and description checks the values before it
 * writes, so one forbidden character gives no string rather than a partial one.
 */
#include "payment/Order.h"

#include <utility>
#include <vector>

namespace {

// The fields in the order the string writes them, with their keys.
std::vector<std::pair<const char*, const std::optional<std::string>*>> orderPairs(const Order& o) {
  // These are pointers into `o`, so the list must not outlive the order.
  return {{"partner", &o.partner},
          {"seller_id", &o.seller},
          {"out_trade_no", &o.tradeNO},
          {"subject", &o.productName},
          {"body", &o.productDescription},
          {"total_fee", &o.amount},
          {"notify_url", &o.notifyURL},
          {"service", &o.service},
          {"payment_type", &o.paymentType},
          {"_input_charset", &o.inputCharset},
          {"it_b_pay", &o.itBPay},
          {"show_url", &o.showUrl},
          {"sign_date", &o.rsaDate},
          {"app_id", &o.appID}};
}

}  // namespace

bool Order::isSafeValue(std::string_view key, std::string_view value) {
  return value.find_first_of(key == "notify_url" ? "\"" : "\"&") == std::string_view::npos;
}

std::optional<std::string> Order::unsafeField() const {
  for (const auto& [key, value] : orderPairs(*this)) {
    if (*value && !isSafeValue(key, **value)) return std::string(key);
  }
  return std::nullopt;
}

std::optional<std::string> Order::description() const {
  if (unsafeField()) return std::nullopt;
  std::string text;
  for (const auto& [key, value] : orderPairs(*this)) {
    // With only partner "1" and amount "2" set, the loop writes partner="1"&total_fee="2".
    if (!*value) continue;
    // Only the partner's pair goes without "&": an order without a partner starts with one.
    if (value != &partner) text += '&';
    text += key;
    text += "=\"";
    text += **value;
    text += '"';
  }
  return text;
}
