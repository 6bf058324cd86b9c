/*
 * Turns an order into a signed string for the payment SDK and turns the SDK's result into stored
 * marks and a notification. Both public payment calls load their seller account afresh and meet in
 * pay, which checks account, amount and order string in that order before it signs and hands over.
 * The SDK callback carries its own copy of the trade number to handleResult. There the marks are
 * written first and the notification is posted last.
 */
#include "payment/Alipay.h"

#include "api/RKLog.h"
#include "payment/RSADataSigner.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Payment.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The key file's text; empty when it cannot be read or is too long to be a key. Only the path
// is ever logged.
std::string alipayReadKeyFile(const std::string& configured) {
  // An unset path ends here without a log line; joined to the resource folder it would name the
  // folder itself.
  if (configured.empty()) return {};
  std::filesystem::path path(configured);
  if (path.is_relative()) path = foundation::Bundle::resourceDirectory() / path;
  // With an error code, a missing file is reported through the variable instead of an exception.
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  // The size is checked before anything is read, which keeps an oversized file out of memory. A
  // file of exactly 65536 bytes still passes.
  if (error || size == 0 || size > Alipay::kMaxKeyFileBytes) {
    RKLog::write("payment: no usable key file at " + path.string());
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the stream buffer directly and do not set the stream's flags, so what this
  // catches is chiefly a file that failed to open.
  if (!in.good() && !in.eof()) return {};
  return text;
}

// Text shown to the payer, with the two characters the order string cannot carry in their
// full-width forms.
Alipay::Text alipayDisplayText(const Alipay::Text& text) {
  // An absent text stays absent instead of turning into an empty one.
  if (!text) return text;
  std::string out;
  out.reserve(text->size());
  // Going byte by byte is fine for UTF-8, because these two ASCII characters never occur inside a
  // multi-byte character. "A&B" becomes "A＆B" and grows from 3 to 5 bytes, so the reserved size is
  // only a starting point.
  for (char c : *text) {
    if (c == '"') {
      out += "＂";
    } else if (c == '&') {
      out += "＆";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Only the address of the static matters: it is the same on every call and belongs to no other
// object, which makes it usable as an identity.
const void* Alipay::sender() {
  static const char tag = 0;
  return &tag;
}

Alipay::SellerAccount Alipay::account(const std::string& path) {
  auto& configuration = foundation::Configuration::shared();
  SellerAccount account;
  account.partner = configuration.text(path + ".partner");
  account.seller = configuration.text(path + ".seller");
  // The key file is read on every call, so a replaced file counts from the next payment on. A
  // failed read leaves the key empty, and pay stops on that.
  account.privateKey = alipayReadKeyFile(configuration.text(path + ".privateKeyFile"));
  return account;
}

// Only the two display texts are altered. Trade number, notify URL and amount go in unchanged,
// since replacing a character there would change their meaning; a bad one is left for the order's
// description to refuse.
Order Alipay::orderFor(const SellerAccount& account, const Text& tradeNO, const Text& productName,
                       const Text& productDescription, const Text& notifyURL, const Text& amount) {
  Order order;
  order.partner = account.partner;
  order.seller = account.seller;
  order.tradeNO = tradeNO;
  order.productName = alipayDisplayText(productName);
  order.productDescription = alipayDisplayText(productDescription);
  order.amount = amount;
  order.notifyURL = notifyURL;
  order.service = "mobile.securitypay.pay";
  order.paymentType = "1";
  order.inputCharset = "utf-8";
  order.itBPay = "30m";
  order.showUrl = foundation::Configuration::shared().text("payment.showUrl");
  return order;
}

// Splits at the first point and checks both halves. "0.5" gives "0" and "5" and passes; "1.2.3"
// leaves "2.3" as the fraction and fails on its point; "0.00" is well formed but has no digit
// above 0. Signs, spaces and exponents fail the digit test.
bool Alipay::isPayableAmount(const Text& amount) {
  if (!amount || amount->empty()) return false;
  const std::string& text = *amount;
  const size_t point = text.find('.');
  // Without a point, find returns npos and substr takes the whole text.
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  auto digits = [](const std::string& part) {
    // An empty part passes this test, because all_of holds for an empty range; the checks below
    // therefore test for emptiness themselves.
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole) || !digits(fraction)) return false;
  // An empty fraction is refused only if a point was written: "12" passes, "12." does not.
  if (point != std::string::npos && (fraction.empty() || fraction.size() > 2)) return false;
  // Above zero: some digit is not 0.
  return text.find_first_of("123456789") != std::string::npos;
}

void Alipay::callAlipayWithTradeOrderNum(const Text& tradeNO, const Text& productName, const Text& productDescription,
                                         const Text& notifyURL, const Text& amount) {
  pay(account(kDepositAccount), tradeNO, productName, productDescription, notifyURL, amount);
}

void Alipay::callAlipayForPaymentWithTradeOrderNum(const Text& tradeNO, const Text& productName,
                                                   const Text& productDescription, const Text& notifyURL,
                                                   const Text& amount) {
  pay(account(kTradeAccount), tradeNO, productName, productDescription, notifyURL, amount);
}

void Alipay::showAlert(const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(kAlertTitle, message, std::string(kAlertButton),
                                               std::vector<std::string>{});
  alert->show();
}

// Each failed check returns before the SDK is reached, so no refused order leaves the app and no
// notification is posted for it.
void Alipay::pay(const SellerAccount& account, const Text& tradeNO, const Text& productName,
                 const Text& productDescription, const Text& notifyURL, const Text& amount) {
  if (account.partner.empty() || account.seller.empty() || account.privateKey.empty()) {
    showAlert(kMissingAccountMessage);
    return;
  }
  // The amounts come from the service and from web pages: the payment app is handed only a sum
  // that can be paid.
  if (!isPayableAmount(amount)) {
    RKLog::write("payment: refused an order whose amount is no positive sum of yuan with at most two decimals");
    showAlert(kRefusedOrderMessage);
    return;
  }
  Order order = orderFor(account, tradeNO, productName, productDescription, notifyURL, amount);
  std::optional<std::string> orderSpec = order.description();
  // The description is absent when a value does not fit the order string. The log gets the name of
  // that field, not its value.
  if (!orderSpec) {
    RKLog::write("payment: refused an order whose " + order.unsafeField().value_or("") +
                 " holds a character that would break the order string");
    showAlert(kRefusedOrderMessage);
    return;
  }
  // The order's values come from screens and web pages: the log names the step only.
  RKLog::write("payment: order signed for the payment app");
  std::optional<std::string> signedString = MakeRSADataSigner(account.privateKey)->signString(*orderSpec);
  if (!signedString) return;
  // The signature covers exactly orderSpec, so that text must stay unchanged between signing and
  // this line. The two sign fields follow it and are not part of what was signed.
  std::string orderString = *orderSpec + "&sign=\"" + *signedString + "\"&sign_type=\"RSA\"";
  // The result window of the payment is the SDK's business: the app's own windows stay as they are.
  sdk::Payment::defaultService().payOrder(orderString, kAppScheme,
                                          [tradeNO](const Json& resultDic) { handleResult(resultDic, tradeNO); });
}

// Maps the SDK's status to one of three outcomes: paid stores marks and posts true, failed or
// cancelled only posts false, and anything else has no effect.
void Alipay::handleResult(const Json& resultDic, const Text& tradeNO) {
  std::string status;
  // A result that is no object, or whose status is missing or not a string, leaves the status
  // empty and so counts as unknown. The number 9000 would not count as paid, only the string.
  if (resultDic.is_object()) {
    auto found = resultDic.find("resultStatus");
    if (found != resultDic.end() && found->is_string()) status = found->get<std::string>();
  }
  bool paid = status == sdk::kPaymentSucceeded;
  // Unknown codes leave here, before marks or notification, so nobody is told that a payment
  // failed when its outcome is unclear.
  if (!paid && status != sdk::kPaymentFailed && status != sdk::kPaymentCancelled) return;
  if (paid) {
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(kPayMarkKey, true);
    // Without a trade number a null value is handed over in its place, while the paid mark is
    // still set.
    defaults.setObject(kOrderNumKey, tradeNO ? Json(*tradeNO) : Json());
    // The store home reads these after the payment app: a kill now must not lose them.
    defaults.synchronizeNow();
  }
  // Posted after the marks are written, so an observer that reads the defaults in response finds
  // them in place. A failed payment leaves earlier marks as they were.
  foundation::NotificationCenter::defaultCenter().postNotification(kCompleteNotification, sender(),
                                                                    Json{{kResultKey, paid}});
}
