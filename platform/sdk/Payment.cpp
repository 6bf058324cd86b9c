/*
 * Keeps the payments that wait for a result and matches returning URLs to them. wait() appends an
 * entry, finish() removes it and posts its callback, and processOrderWithPaymentResult() finds the
 * entry by URL scheme before calling finish(). Callbacks run as main queue tasks, not inside these
 * calls. The file also writes result URLs and splits order strings.
 */
#include "platform/sdk/Payment.h"

#include "platform/sdk/DesktopPayment.h"
#include "platform/sdk/MainQueue.h"

#include <QUrl>

#include <cctype>

namespace sdk {

namespace {
std::shared_ptr<Payment>& installedPayment() {
  static std::shared_ptr<Payment> payment = std::make_shared<DesktopPayment>();
  return payment;
}

// QUrl gives a scheme in lower case while a waiting payment keeps it as it was passed in, so
// "MyApp" has to match "myapp".
bool sameScheme(const std::string& a, const std::string& b) {
  // URL schemes do not tell case apart.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}
}  // namespace

Payment& Payment::defaultService() { return *installedPayment(); }

void Payment::install(std::shared_ptr<Payment> payment) {
  installedPayment() = payment ? std::move(payment) : std::make_shared<DesktopPayment>();
}

Json Payment::result(const std::string& resultStatus, const std::string& memo, const std::string& result) {
  return {{"resultStatus", resultStatus}, {"memo", memo}, {"result", result}};
}

std::string Payment::resultURL(const std::string& scheme, const Json& resultDic) {
  QByteArray query = QUrl::toPercentEncoding(QString::fromStdString(foundation::toJsonText(resultDic)));
  return scheme + "://safepay/?" + query.toStdString();
}

unsigned long Payment::wait(const std::string& scheme, ResultHandler callback) {
  // Numbers start at 1, which leaves 0 free to mean that no payment waits.
  waiting_.push_back({++last_, scheme, std::move(callback)});
  return last_;
}

bool Payment::finish(unsigned long payment, const Json& resultDic) {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->id != payment) continue;
    // The callback is moved out first because erase destroys the entry that holds it.
    ResultHandler callback = std::move(it->callback);
    waiting_.erase(it);
    MainQueue::post([callback = std::move(callback), resultDic] {
      if (callback) callback(resultDic);
    });
    return true;
  }
  return false;
}

bool Payment::processOrderWithPaymentResult(const std::string& resultUrl, ResultHandler standbyCallback) {
  QUrl url(QString::fromStdString(resultUrl), QUrl::StrictMode);
  if (!url.isValid() || url.host() != "safepay") return false;
  auto parsed = foundation::parseJson(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).toUtf8()).toStdString());
  // A result without a textual status is refused before any waiting payment is touched, so that
  // payment goes on waiting.
  if (!parsed || !parsed->is_object() || !(*parsed)["resultStatus"].is_string()) return false;
  const std::string scheme = url.scheme().toStdString();
  for (const Waiting& w : waiting_) {
    // Returning here is required: finish() erases from waiting_, which ends the validity of this
    // loop's iterators.
    if (sameScheme(w.scheme, scheme)) return finish(w.id, *parsed);
  }
  MainQueue::post([standbyCallback = std::move(standbyCallback), resultDic = *parsed] {
    if (standbyCallback) standbyCallback(resultDic);
  });
  return true;
}

std::vector<std::pair<std::string, std::string>> Payment::orderFields(const std::string& orderStr) {
  std::vector<std::pair<std::string, std::string>> fields;
  auto isKeyChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // A value ends at a quote followed by the end of the text or by &key=" (the next pair).
  auto valueEnd = [&](size_t from) -> size_t {
    // A quote inside a value is passed over unless a new pair or the end follows: in a="x"y" the
    // quote before y is skipped and the value is x"y.
    for (size_t q = orderStr.find('"', from); q != std::string::npos; q = orderStr.find('"', q + 1)) {
      if (q + 1 == orderStr.size()) return q;
      if (orderStr[q + 1] != '&') continue;
      size_t k = q + 2;
      while (k < orderStr.size() && isKeyChar(orderStr[k])) ++k;
      if (k > q + 2 && k + 1 < orderStr.size() && orderStr[k] == '=' && orderStr[k + 1] == '"') return q;
    }
    return std::string::npos;
  };
  // For a="1"&b="2" the first pass finds eq at 1 and the closing quote at 4, takes the value 1 and
  // moves to 6, where b starts. Any malformed pair discards the pairs already read.
  size_t at = 0;
  while (at < orderStr.size()) {
    size_t eq = orderStr.find('=', at);
    if (eq == std::string::npos || eq == at || eq + 1 >= orderStr.size() || orderStr[eq + 1] != '"') return {};
    std::string key = orderStr.substr(at, eq - at);
    for (char c : key) {
      if (!isKeyChar(c)) return {};
    }
    size_t end = valueEnd(eq + 2);
    if (end == std::string::npos) return {};
    fields.emplace_back(key, orderStr.substr(eq + 2, end - eq - 2));
    at = end + 1;
    if (at < orderStr.size()) ++at;  // the '&'
  }
  return fields;
}

}  // namespace sdk
