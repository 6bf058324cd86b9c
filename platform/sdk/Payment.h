#pragma once

#include "platform/foundation/Json.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// Result statuses of the payment service ("resultStatus" of a result).
inline constexpr const char* kPaymentSucceeded = "9000";
inline constexpr const char* kPaymentProcessing = "8000";
inline constexpr const char* kPaymentFailed = "4000";
inline constexpr const char* kPaymentCancelled = "6001";
inline constexpr const char* kPaymentNetworkError = "6002";

// The payment service's SDK. A payment is a signed order string handed over with the app's URL
// scheme; its result, a dictionary with "resultStatus", "memo" and "result" (all text), comes
// later on the main thread, to the callback of that payment.
//
// A payment app returns to the client through its URL scheme with the result in the URL:
//   <scheme>://safepay/?<percent-encoded JSON of the result>
// processOrderWithPaymentResult() reads such a URL: the result goes to the oldest payment still
// waiting with that scheme, or, when none waits, to the standby callback.
class Payment {
 public:
  using ResultHandler = std::function<void(const Json& resultDic)>;

  virtual ~Payment() = default;

  virtual void payOrder(const std::string& orderStr, const std::string& fromScheme, ResultHandler callback) = 0;
  // False when the URL is not a payment result (nothing is called).
  bool processOrderWithPaymentResult(const std::string& resultUrl, ResultHandler standbyCallback);

  static Json result(const std::string& resultStatus, const std::string& memo = "", const std::string& result = "");
  // The URL by which a payment app hands `resultDic` back to the app of `scheme`.
  static std::string resultURL(const std::string& scheme, const Json& resultDic);
  // The pairs key="value" of an order string, in order; values are taken as they stand (they
  // are not escaped, so a value may hold '"' or '&'). Empty when the text is not such a string.
  static std::vector<std::pair<std::string, std::string>> orderFields(const std::string& orderStr);

  // The payment service in force: the desktop one unless another was installed.
  static Payment& defaultService();
  // Installs a payment service (null restores the desktop one).
  static void install(std::shared_ptr<Payment> payment);

  size_t waitingCount() const { return waiting_.size(); }

 protected:
  // Keeps a payment waiting for its result; returns its number.
  unsigned long wait(const std::string& scheme, ResultHandler callback);
  // Delivers the result of a waiting payment on the main queue; false when it no longer waits.
  bool finish(unsigned long payment, const Json& resultDic);
  // The payment that has waited longest; 0 when none waits.
  unsigned long oldestWaiting() const { return waiting_.empty() ? 0 : waiting_.front().id; }

 private:
  struct Waiting {
    unsigned long id;
    std::string scheme;
    ResultHandler callback;
  };
  std::deque<Waiting> waiting_;
  unsigned long last_ = 0;
};

}  // namespace sdk
