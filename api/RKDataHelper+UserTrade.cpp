/*
 * Builds the requests for a consumer's go-to-shop orders, goods orders and delivery address, and
 * hands them to the common client. Fixed paths go straight out; a path that carries an id is
 * filled in first, and the call ends in a refusal when no URL comes of it. Replies pass through a
 * page block for lists, through a record block for typed details, or reach the caller as plain
 * "data". Both kinds of purchase run from ready-to-pay detail to calculation to payment, and the
 * payment takes amounts the calculation gave, so the screens must keep that order.
 */
#include "api/RKDataHelper+UserTrade.h"
#include "api/RKDataHelperCalls.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/payment/JMVUserTradeOrderModelWrapper.h"
#include "model/payment/RKUserProductTradeOrderModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

using rkcalls::client;
using rkcalls::apiURL;

}  // namespace

// ---- go-to-shop orders ----

void RKDataHelper_UserTrade::userGetOrdersByPageNumber(int pageNumber, int imageHeight, int imageWidth,
                                                       OrderListSuccess sucessedBlock, Failure failedBlock) {
  // The list's URL is percent-escaped before it is sent; the other calls here send theirs as
  // apiURL forms it.
  std::string url = RKDataHelper::percentEscapedURL(apiURL("/v2/api/usertrade/order"));
  Json parameters = {
      {"imageHeight", imageHeight}, {"imageWidth", imageWidth}, {"pageNumber", pageNumber}, {"pageSize", 10}};
  // The failure block is needed twice: by the page block for a reply that cannot be read as a
  // page, and by the client for a failed request. Both get copies, because arguments are evaluated
  // in no fixed order and a move in one could leave the other with an empty block.
  client().httpRequest(url, parameters, RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&JMVUserTradeOrderModelWrapper::content, "content", "go-to-shop order page",
                                     std::move(sucessedBlock), failedBlock),
                       failedBlock);
}

void RKDataHelper_UserTrade::userCreatOrderWithAdvertisingID(const std::optional<std::string>& advertisingID,
                                                             const std::optional<std::string>& descp,
                                                             const std::optional<std::string>& shopID,
                                                             const std::optional<std::string>& title,
                                                             Success sucessedBlock, Failure failedBlock) {
  // All four keys are sent on every call, so an order without an ad still carries "advertisingID"
  // with an empty text rather than lacking the key.
  Json parameters = {{"advertisingID", advertisingID.value_or("")},
                     {"descp", descp.value_or("")},
                     {"shopID", shopID.value_or("")},
                     {"title", title.value_or("")}};
  // The path is the same as the order list's; the POST verb is what makes it a creation.
  client().httpJSONParaRequest(apiURL("/v2/api/usertrade/order"), parameters, RKDataHelper::POST, true,
                               std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userQueryOrderStatusByOrderID(const std::string& orderID, int imageHeight,
                                                           int imageWidth, Success sucessedBlock,
                                                           Failure failedBlock) {
  // The order id travels as a parameter here and not in the path, so this call has no URL to fill
  // in and no refusal branch. The key is spelled "orderId", unlike the argument.
  Json parameters = {{"orderId", orderID}, {"imageHeight", imageHeight}, {"imageWidth", imageWidth}};
  client().httpRequest(apiURL("/v2/api/userpay/order/status"), parameters, RKDataHelper::GET, true,
                       std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userCancelOrderByOrderId(const std::string& orderId, Success sucessedBlock,
                                                      Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/usertrade/order/cancel/%@";
  // The id takes the place of "%@", so order "42" gives a path ending in "/cancel/42". This form
  // of apiURL may return nothing, unlike the one with a fixed path, so its result must be tested
  // before it is dereferenced.
  auto url = apiURL(kPath, {orderId});
  // Leaves before any request is made. The refusal gets the path pattern rather than a finished
  // URL, since there is none at this point.
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  client().httpRequest(*url, nullptr, RKDataHelper::POST, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userGetOrderInfoWithOrderId(const std::string& orderId, int imageHeight,
                                                         int imageWidth, OrderInfoSuccess sucessedBlock,
                                                         Failure failedBlock) {
  Json parameters = {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}};
  static constexpr const char* kPath = "/v2/api/userpay/order/readyToPayTradeOrderDetail/%@";
  auto url = apiURL(kPath, {orderId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  // The success block can receive a null order when "data" is no such record, so callers must test
  // it before reading fields.
  client().httpRequest(*url, parameters, RKDataHelper::GET, true,
                       RKDataHelper::recordBlock<RKUserOrderInfoModel>(std::move(sucessedBlock)),
                       std::move(failedBlock));
}

void RKDataHelper_UserTrade::userCalculatePaymentWithOrderId(const std::string& orderId, const std::string& amount,
                                                             const std::string& chosenPrivilegeIds,
                                                             const std::string& balance,
                                                             const std::string& ovbBalance, Success sucessedBlock,
                                                             Failure failedBlock) {
  // The bill goes out under "amount" here but under "ammout" in the payment below, so the two
  // dictionaries cannot share one builder without changing a key. The order id is left out because
  // it is part of the path.
  Json parameters = {{"amount", amount},
                     {"chosenPrivilegeIds", chosenPrivilegeIds},
                     {"balance", balance},
                     {"ovbBalance", ovbBalance}};
  static constexpr const char* kPath = "/v2/api/userpay/order/calculatePayment/%@";
  auto url = apiURL(kPath, {orderId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  client().httpRequest(*url, parameters, RKDataHelper::GET, true, std::move(sucessedBlock), std::move(failedBlock));
}

// Nine texts stand in a row before the image sizes, so two swapped arguments still compile and
// would send, say, a balance as a deduction. Check the order against the declaration when changing
// a caller.
void RKDataHelper_UserTrade::userPayOrderWithChosenPrivilegeIds(
    const std::string& chosenPrivilegeIds, const std::string& ammout, const std::string& orderId,
    const std::string& balance, const std::string& ovbBalance, const std::string& ovbDeduction,
    const std::string& paymentPlatform, const std::string& thirdPaymentAmount,
    const std::string& userAccountDeduction, int imageHeight, int imageWidth, OrderStatusSuccess sucessedBlock,
    Failure failedBlock) {
  // Unlike in the calculation, the order id belongs in the dictionary, because the payment path is
  // fixed and nothing else tells the service which order is paid.
  Json parameters = {{"chosenPrivilegeIds", chosenPrivilegeIds},
                     {"ammout", ammout},
                     {"orderId", orderId},
                     {"balance", balance},
                     {"ovbBalance", ovbBalance},
                     {"ovbDeduction", ovbDeduction},
                     {"paymentPlatform", paymentPlatform},
                     {"thirdPaymentAmount", thirdPaymentAmount},
                     {"userAccountDeduction", userAccountDeduction},
                     {"imageHeight", imageHeight},
                     {"imageWidth", imageWidth}};
  // A reply that is no status record reaches the success block as null, so a null status alone
  // does not tell the caller that the payment failed.
  client().httpJSONParaRequest(apiURL("/v2/api/userpay/order/payment"), parameters, RKDataHelper::POST, true,
                               RKDataHelper::recordBlock<RKUserOrderStatusDetailModel>(std::move(sucessedBlock)),
                               std::move(failedBlock));
}

// ---- goods orders ----

void RKDataHelper_UserTrade::usergetProductTradeOrderWithPageNumber(int pageNumber,
                                                                    ProductOrderListSuccess sucessedBlock,
                                                                    Failure failedBlock) {
  Json parameters = {{"pageNumber", pageNumber}, {"pageSize", 10}};
  // As with the go-to-shop list, the failure block is copied for both the page block and the
  // client, and neither copy may become a move.
  client().httpRequest(apiURL("/v2/api/userProductTradeOrder"), parameters, RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&RKUserProductTradeOrderModelWrapper::content, "content", "goods order page",
                                     std::move(sucessedBlock), failedBlock),
                       failedBlock);
}

void RKDataHelper_UserTrade::userGetOrderTradeAddressSucessedBlock(Success sucessedBlock, Failure failedBlock) {
  client().httpRequest(apiURL("/v2/api/usertrade/order/district"), nullptr, RKDataHelper::GET, true,
                       std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userPostOrderTradeAddressWithPara(const Json& para, Success sucessedBlock,
                                                               Failure failedBlock) {
  // The dictionary is passed on unchecked, so the caller is responsible for its keys. Reading and
  // saving the address share one path and differ only in the verb.
  client().httpJSONParaRequest(apiURL("/v2/api/usertrade/order/district"), para, RKDataHelper::POST, true,
                               std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userGetProductOrderInfoWithAdId(const std::string& adId, int imageHeight,
                                                             int imageWidth, Success sucessedBlock,
                                                             Failure failedBlock) {
  Json parameters = {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}};
  // Goods are looked up by ad id up to and including the payment; the detail, receipt and deletion
  // further down take an order id instead. The two are both texts, so the compiler will not catch
  // a mix-up.
  static constexpr const char* kPath = "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/%@";
  auto url = apiURL(kPath, {adId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  client().httpRequest(*url, parameters, RKDataHelper::GET, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userGetProductOrderCalculateWithAdId(
    const std::string& adId, const std::string& commodityPrice, const std::string& commodityExpressFee,
    const std::string& ovbAmount, const std::string& ovbBalance, const std::string& quantity,
    const std::string& balance, Success sucessedBlock, Failure failedBlock) {
  // Price, delivery fee and quantity go out separately and nothing is multiplied here: a price of
  // "500" with quantity "2" is sent as those two texts, and the total is left to the service.
  Json parameters = {{"commodityPrice", commodityPrice},
                     {"commodityExpressFee", commodityExpressFee},
                     {"ovbAmount", ovbAmount},
                     {"ovbBalance", ovbBalance},
                     {"quantity", quantity},
                     {"balance", balance}};
  static constexpr const char* kPath = "/v2/api/userProductPay/product/order/calculatePayment/%@";
  auto url = apiURL(kPath, {adId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  client().httpRequest(*url, parameters, RKDataHelper::GET, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userPayProductOrderWithAdId(
    const std::string& adId, const std::string& quantity, const std::string& balance, const std::string& ovbBalance,
    const std::string& ovbDeduction, const std::string& paymentPlatform, const std::string& thirdPaymentAmount,
    const std::string& userAccountDeduction, const std::string& userMessage, const std::string& userDistrictId,
    int imageHeight, int imageWidth, Success sucessedBlock, Failure failedBlock) {
  // The ad id is a dictionary entry, since this path has no place for it. The deductions and the
  // third-party amount should come from a calculation made with the same quantity and balances,
  // because nothing here compares them.
  Json parameters = {{"adId", adId},
                     {"balance", balance},
                     {"imageHeight", imageHeight},
                     {"imageWidth", imageWidth},
                     {"ovbBalance", ovbBalance},
                     {"ovbDeduction", ovbDeduction},
                     {"paymentPlatform", paymentPlatform},
                     {"quantity", quantity},
                     {"thirdPaymentAmount", thirdPaymentAmount},
                     {"userAccountDeduction", userAccountDeduction},
                     {"userDistrictId", userDistrictId},
                     {"userMessage", userMessage}};
  // The reply is handed over as plain "data", without the typed status record that the go-to-shop
  // payment gives.
  client().httpJSONParaRequest(apiURL("/v2/api/userProductPay/product/order/payment"), parameters,
                               RKDataHelper::POST, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userGetProductOrderDetailWithOrderId(const std::string& orderId, int imageHeight,
                                                                  int imageWidth, Success sucessedBlock,
                                                                  Failure failedBlock) {
  Json parameters = {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}};
  // This path has no "product" segment before "order", unlike the other goods paths under
  // "userProductPay", so a common prefix for them would break it.
  static constexpr const char* kPath = "/v2/api/userProductPay/order/detail/%@";
  auto url = apiURL(kPath, {orderId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  client().httpRequest(*url, parameters, RKDataHelper::GET, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userDeleteProductOrderWithOrderId(const std::string& orderId, Success sucessedBlock,
                                                               Failure failedBlock) {
  // The base path is that of the goods order list; the added id and the DELETE verb turn it into
  // the removal of one order.
  static constexpr const char* kPath = "/v2/api/userProductTradeOrder/%@";
  auto url = apiURL(kPath, {orderId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  client().httpRequest(*url, nullptr, RKDataHelper::DELETE, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_UserTrade::userReceivedProductWithOrderId(const std::string& orderId, Success sucessedBlock,
                                                            Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/userProductPay/product/order/receipt/%@";
  auto url = apiURL(kPath, {orderId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  // The receipt is confirmed by the id in the path alone, so the POST carries no parameters.
  client().httpRequest(*url, nullptr, RKDataHelper::POST, true, std::move(sucessedBlock), std::move(failedBlock));
}
