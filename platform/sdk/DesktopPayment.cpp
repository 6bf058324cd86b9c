#include "platform/sdk/DesktopPayment.h"

#include <QDebug>

namespace sdk {

std::optional<DesktopPayment::Summary> DesktopPayment::summaryOf(const std::string& orderStr, std::string* problem) {
  auto fields = orderFields(orderStr);
  auto find = [&](const char* key) -> std::optional<std::string> {
    for (const auto& [k, v] : fields) {
      if (k == key) return v;
    }
    return std::nullopt;
  };
  auto fail = [&](const char* why) -> std::optional<Summary> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  if (fields.empty()) return fail("The order string cannot be read");
  if (!find("sign") || find("sign")->empty() || !find("sign_type")) return fail("The order string is not signed");
  auto amount = find("total_fee");
  if (!amount || amount->empty()) return fail("The order names no amount");
  Summary summary;
  summary.tradeNo = find("out_trade_no").value_or("");
  summary.subject = find("subject").value_or("");
  summary.body = find("body").value_or("");
  summary.amount = *amount;
  summary.seller = find("seller_id").value_or("");
  return summary;
}

void DesktopPayment::payOrder(const std::string& orderStr, const std::string& fromScheme, ResultHandler callback) {
  unsigned long payment = wait(fromScheme, std::move(callback));
  std::string problem;
  auto summary = summaryOf(orderStr, &problem);
  if (!summary) {
    qWarning("payment: %s", problem.c_str());
    finish(payment, result(kPaymentFailed, problem));
    return;
  }
  summary->scheme = fromScheme;
  if (!confirmation_) {
    finish(payment, result(kPaymentFailed, "No way to confirm a payment on this system"));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  confirmation_(*summary, [this, alive, payment](bool pay) {
    if (alive.expired()) return;
    finish(payment, pay ? result(kPaymentSucceeded, "Paid") : result(kPaymentCancelled, "Cancelled by the payer"));
  });
}

}  // namespace sdk
