#include "platform/sdk/DesktopPayment.h"

#include "platform/net/HTTPRequestManager.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Window.h"

#include <QDebug>
#include <QHostAddress>
#include <QUrl>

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
  summary.notifyUrl = find("notify_url").value_or("");
  return summary;
}

bool DesktopPayment::notifiesAddress(const std::string& notifyUrl) {
  QUrl url(QString::fromStdString(notifyUrl), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
  const QString host = url.host();
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

void DesktopPayment::notifyPaid(const Summary& summary, std::function<void()> then) {
  if (!notifiesAddress(summary.notifyUrl)) {
    then();
    return;
  }
  if (!notifier_) notifier_ = std::make_shared<net::HTTPRequestManager>();
  Json notice = {{"out_trade_no", summary.tradeNo},
                 {"trade_status", "TRADE_SUCCESS"},
                 {"total_fee", summary.amount},
                 {"subject", summary.subject},
                 {"seller_id", summary.seller}};
  // The answer is a plain "success": the result goes on whatever the notice met.
  notifier_->POST(summary.notifyUrl, notice, [then](const net::HTTPResponse&, const Json&) { then(); },
                  [then](const net::HTTPError&) { then(); });
}

std::string DesktopPayment::sheetTitle(const Summary& summary) {
  std::string title = "支付宝付款";
  if (!summary.subject.empty()) title += "\n" + summary.subject;
  return title + "\n¥" + summary.amount;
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
  std::weak_ptr<bool> alive = alive_;
  auto answer = [this, alive, payment, paid = *summary](bool pay) {
    if (alive.expired()) return;
    if (!pay) {
      finish(payment, result(kPaymentCancelled, "Cancelled by the payer"));
      return;
    }
    notifyPaid(paid, [this, alive, payment] {
      if (!alive.expired()) finish(payment, result(kPaymentSucceeded, "Paid"));
    });
  };
  if (confirmation_) {
    confirmation_(*summary, answer);
    return;
  }
  if (!ui::Window::keyWindow()) {
    finish(payment, result(kPaymentFailed, "There is no window to confirm the payment in"));
    return;
  }
  auto sheet = std::make_shared<ui::ActionSheet>(
      sheetTitle(*summary), std::optional<std::string>(kCancelTitle), std::nullopt,
      std::vector<std::string>{kPayTitle},
      [answer](ui::ActionSheet& s, int button) { answer(button == s.firstOtherButtonIndex()); });
  sheet->showInView(nullptr);
}

}  // namespace sdk
