/*
 * Sends calls through the shared helper over real HTTP and compares the request as recorded, the
 * text it was signed over and what reached the caller's block. Blocks write a short text into a
 * string, so a result can be compared with one literal, and an empty string means that no block
 * has run yet. A large table fixes the contract of the calls; later tests cover escaping,
 * unreadable replies, failures and demo data. Routes, the request log and the installed address
 * set are shared between calls, so several tests clear or replace them first.
 */
#include "api/RKDataHelper+FindPassWord.h"
#include "api/RKDataHelper+Register.h"
#include "api/RKDataHelper+StoreManage.h"
#include "api/RKDataHelper+Treasure.h"
#include "api/RKDataHelper+UserTrade.h"
#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/api/CallChecks.h"
#include "tests/support/ServiceTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The consumer trade and payment, merchant store-management, wallet and verification-code calls
// against the local service.

namespace trade_wallet_calls_test {

using devservice::RecordedRequest;
using devservice::Reply;
using apitest::ids;
using apitest::Pairs;
using apitest::sortedPairs;
using apitest::textOr;

// The fixture logs in with this pair and expectSignedOver recomputes the signature from it, so
// both places have to use the same constants.
constexpr const char* kToken = "tok-8";
constexpr const char* kPhone = "13800138000";

void expectSignedOver(const RecordedRequest& request, const std::string& source) {
  apitest::expectSignedOver(request, source, kToken, kPhone);
}

// Wraps data in the envelope of a successful reply. Status 1 makes the client run the success
// path; the failure tests below send 0 or "0" instead.
Json ok(const Json& data) { return Json{{"status", 1}, {"data", data}, {"message", "ok"}, {"code", ""}}; }

RKDataHelper& helper() { return RKDataHelper::shareInstance(); }

// ---- what a block received, as one text ----

RKHTTPClient::Failure failureInto(std::string& o) {
  // The text "failure:-" stands for a failure without a message, which keeps it apart from one
  // with an empty message. The block holds a reference, so the string has to live until the block
  // has run.
  return [&o](const std::optional<std::string>& message) { o = "failure:" + textOr(message); };
}
RKHTTPClient::Success dataInto(std::string& o) {
  // Uses the serialized data as the result. Objects print with their keys in sorted order, which
  // is why expected texts can list notifyUrl before orderNo although the reply was written the
  // other way round.
  return [&o](const Json& data) { o = "data:" + data.dump(); };
}
template <class T>
std::function<void(const std::optional<std::vector<std::shared_ptr<T>>>&)> pageInto(std::string& o) {
  // Keeps three results apart: "list:1,2" for records, "list:" for an empty page and "list:none"
  // for a reply that had no list at all.
  return [&o](const std::optional<std::vector<std::shared_ptr<T>>>& list) {
    o = list ? "list:" + ids(*list) : "list:none";
  };
}
template <class T>
std::function<void(const std::vector<std::shared_ptr<T>>&)> listInto(std::string& o) {
  // For calls whose block takes a plain list and so cannot report a missing one. With these calls
  // a reply without a list has to come out at the failure block.
  return [&o](const std::vector<std::shared_ptr<T>>& list) { o = "list:" + ids(list); };
}
template <class T>
std::function<void(const std::optional<std::vector<std::shared_ptr<T>>>&)> rowsInto(std::string& o) {
  // Reports the number of rows instead of their ids; the rows used with it are told apart by an
  // order number.
  return [&o](const std::optional<std::vector<std::shared_ptr<T>>>& list) {
    o = list ? "rows:" + std::to_string(list->size()) : "rows:none";
  };
}
template <class T>
std::function<void(const std::shared_ptr<T>&)> recordInto(std::string& o,
                                                          std::function<std::string(const T&)> show) {
  // A null record becomes "record:none", so a reply that could not be mapped is still a visible
  // result. The show function is copied into the block because it has to outlive this call.
  // Callers name T explicitly, since it cannot be deduced from a lambda passed as std::function.
  return [&o, show](const std::shared_ptr<T>& record) { o = record ? "record:" + show(*record) : "record:none"; };
}

auto orderInfoInto(std::string& o) {
  return recordInto<RKUserOrderInfoModel>(o, [](const auto& r) { return textOr(r.orderId); });
}
auto orderStatusInto(std::string& o) {
  return recordInto<RKUserOrderStatusDetailModel>(o, [](const auto& r) {
    // The payment result is an optional part of the record. Without it the text ends in "-", and
    // with order T88 and status 2 it reads "T88/2".
    return textOr(r.orderNo) + "/" + (r.orderPaymentResult ? textOr(r.orderPaymentResult->orderStatus) : "-");
  });
}
auto depositInto(std::string& o) {
  return recordInto<RKPaymentModel>(o, [](const auto& r) {
    // Tests for presence and not for the value, so a status of 0 prints as "D1/0" and cannot be
    // mistaken for a missing status, "D1/-".
    return textOr(r.id) + "/" + (r.status ? std::to_string(*r.status) : "-");
  });
}
auto accountInto(std::string& o) {
  return recordInto<RKAccountModel>(o, [](const auto& r) {
    return r.accumulateIncomeSum ? foundation::numberText(*r.accumulateIncomeSum) : "-";
  });
}

class TradeAndWalletCallsTest : public apitest::LoggedInCallsTest {
 protected:
  TradeAndWalletCallsTest() : LoggedInCallsTest(kToken, kPhone) {}

  // Runs `call` and waits until one of its blocks has run.
  std::string outcomeOf(const std::function<void(std::string&)>& call) {
    // Empty doubles as the sign for "not called yet". This works because the blocks above write a
    // prefix even when they have nothing to show, such as "list:" for an empty page.
    std::string outcome;
    call(outcome);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !outcome.empty(); })) << "no block ran";
    return outcome;
  }
};

// A release record as the publishing screens leave it for a new default-template ad.
RKAdReleaseModel newAd() {
  RKAdReleaseModel ad;
  ad.shopId = "7";
  ad.image = "qn-key-1";
  ad.title = "开业大酬宾";
  ad.descp = "全场八折";
  // The record holds dates with dots, while the request body expected below has dashes. The empty
  // promotion end is a date that was not chosen and has to remain empty through that conversion.
  ad.startDate = "2016.05.01";
  ad.endDate = "2016.05.08";
  ad.promotionStartDate = "2016.05.01";
  ad.promotionEndDate = "";
  ad.matchRange = "3000";
  ad.maxInterestNum = "100";
  ad.matchSex = "";
  ad.matchMinAge = "26";
  ad.matchMaxAge = "35";
  ad.matchSalary = "";
  ad.matchInterests = std::vector<std::string>{"1", "4"};
  ad.type = 0;
  ad.isSelectedPrivilege = true;
  ad.isSelectedOvbPrivilege = false;
  return ad;
}

// ---- contract of every call ------------------------------------------------------------------

struct Contract {
  // One row describes a call from both ends: the request it must produce, the data the service
  // answers with, and the outcome text its block must then write. Query, form and JSON body are
  // separate fields because each feeds the signing source in its own way.
  const char* name;
  const char* method;
  // Picks the base address. The tests give each area its own path prefix, such as "/_api" or
  // "/_user", so a call sent to the wrong service shows up as a wrong path.
  const char* area;
  std::string path;  // after the area's base address
  bool isSigned;
  Pairs query;       // parameters in the query
  Pairs form;        // parameters in a form body
  // An empty object would be a real body, so a call without one has to use null here. The check
  // further down branches on exactly that.
  Json jsonBody;     // null: no JSON body
  Json data;         // the reply's "data"
  std::function<void(std::string& outcome)> call;
  std::string outcome;
};

TEST_F(TradeAndWalletCallsTest, EveryCallSendsWhatItShouldAndPassesWhatItShould) {
  RKUserTradeAddressModel address;
  address.receiverName = "王五";
  address.mobileNo = "13800000000";
  address.district = "广东省 深圳市 南山区";
  address.detailAddress = "科技园1号";
  address.postcode = "518000";
  // The model itself produces the expected body, and the call below is given the same object, so
  // the row checks that the helper passes it on unchanged.
  const Json addressBody = address.toDictionary();
  const Json privilege = {{"startTime", "1462032000000"}, {"endTime", "1464624000000"}, {"shopId", "7"},
                          {"privilegeType", "0"},         {"preferentialContentType", "1"},
                          {"fullPrice", "100"},           {"reductionPrice", "10"}};
  // One id is text and the other a number. Both have to be read, so the expected result is
  // "list:1,2" for the page calls that use this reply.
  const Json orderPage = {{"content", {{{"id", "1"}, {"status", "0"}}, {{"id", 2}}}}};
  const Json paid = {{"orderNo", "T88"}, {"orderPaymentResult", {{"orderStatus", "2"}}}};

  const Contract contracts[] = {
      // ---- consumer trade ----
      {"go-to-shop orders", "GET", "api", "/v2/api/usertrade/order", true,
       {{"imageHeight", "156"}, {"imageWidth", "156"}, {"pageNumber", "2"}, {"pageSize", "10"}}, {}, nullptr,
       orderPage,
       [](std::string& o) {
         // The caller chooses the page, here 2, but not its size: the helper adds pageSize 10 by
         // itself.
         helper().userGetOrdersByPageNumber(2, 156, 156, pageInto<JMVUserTradeOrderModel>(o), failureInto(o));
       },
       "list:1,2"},
      {"create an order without a description", "POST", "api", "/v2/api/usertrade/order", true, {}, {},
       {{"advertisingID", "12"}, {"descp", ""}, {"shopID", "7"}, {"title", "午餐特价"}}, {{"id", "88"}},
       [](std::string& o) {
         // The missing description is sent as an empty string. The key stays in the body, and with
         // it in the signed text.
         helper().userCreatOrderWithAdvertisingID("12", std::nullopt, "7", "午餐特价", dataInto(o), failureInto(o));
       },
       R"(data:{"id":"88"})"},
      {"order status", "GET", "api", "/v2/api/userpay/order/status", true,
       {{"orderId", "88"}, {"imageHeight", "120"}, {"imageWidth", "120"}}, {}, nullptr, paid,
       [](std::string& o) { helper().userQueryOrderStatusByOrderID("88", 120, 120, dataInto(o), failureInto(o)); },
       "data:" + paid.dump()},
      {"cancel an order", "POST", "api", "/v2/api/usertrade/order/cancel/42", true, {}, {}, nullptr, nullptr,
       [](std::string& o) { helper().userCancelOrderByOrderId("42", dataInto(o), failureInto(o)); }, "data:null"},
      {"ready-to-pay order", "GET", "api", "/v2/api/userpay/order/readyToPayTradeOrderDetail/88", true,
       {{"imageHeight", "120"}, {"imageWidth", "120"}}, {}, nullptr, {{"orderId", 88}, {"balance", "3.50"}},
       [](std::string& o) { helper().userGetOrderInfoWithOrderId("88", 120, 120, orderInfoInto(o), failureInto(o)); },
       "record:88"},
      {"bill calculation", "GET", "api", "/v2/api/userpay/order/calculatePayment/88", true,
       {{"amount", "100.5"}, {"chosenPrivilegeIds", ""}, {"balance", "0"}, {"ovbBalance", "30"}}, {}, nullptr,
       {{"thirdPaymentAmount", "90.45"}},
       [](std::string& o) {
         helper().userCalculatePaymentWithOrderId("88", "100.5", "", "0", "30", dataInto(o), failureInto(o));
       },
       R"(data:{"thirdPaymentAmount":"90.45"})"},
      {"bill payment", "POST", "api", "/v2/api/userpay/order/payment", true, {}, {},
       {{"chosenPrivilegeIds", ""}, {"ammout", "100.5"}, {"orderId", "88"}, {"balance", "0"}, {"ovbBalance", "30"},
        {"ovbDeduction", "10"}, {"paymentPlatform", "0"}, {"thirdPaymentAmount", "90.45"},
        {"userAccountDeduction", "0"}, {"imageHeight", 120}, {"imageWidth", 120}},
       paid,
       [](std::string& o) {
         // The amount travels under the key "ammout", spelled that way in the body. Amounts go as
         // text exactly as given, while the two image sizes are JSON numbers here, though in a
         // query they can be nothing but text.
         helper().userPayOrderWithChosenPrivilegeIds("", "100.5", "88", "0", "30", "10", "0", "90.45", "0", 120, 120,
                                                     orderStatusInto(o), failureInto(o));
       },
       "record:T88/2"},
      {"goods orders", "GET", "api", "/v2/api/userProductTradeOrder", true,
       {{"pageNumber", "1"}, {"pageSize", "10"}}, {}, nullptr, orderPage,
       [](std::string& o) {
         helper().usergetProductTradeOrderWithPageNumber(1, pageInto<RKUserProductTradeOrderModel>(o),
                                                         failureInto(o));
       },
       "list:1,2"},
      {"read the address", "GET", "api", "/v2/api/usertrade/order/district", true, {}, {}, nullptr,
       {{"id", "5"}},
       [](std::string& o) { helper().userGetOrderTradeAddressSucessedBlock(dataInto(o), failureInto(o)); },
       R"(data:{"id":"5"})"},
      {"save a new address", "POST", "api", "/v2/api/usertrade/order/district", true, {}, {}, addressBody,
       {{"id", "5"}},
       [addressBody](std::string& o) {
         // The address is captured by value, so the call holds its own copy of the body it has to
         // send.
         helper().userPostOrderTradeAddressWithPara(addressBody, dataInto(o), failureInto(o));
       },
       R"(data:{"id":"5"})"},
      {"goods ready to pay", "GET", "api", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/31",
       true, {{"imageHeight", "156"}, {"imageWidth", "156"}}, {}, nullptr, {{"commodityPrice", "30"}},
       [](std::string& o) { helper().userGetProductOrderInfoWithAdId("31", 156, 156, dataInto(o), failureInto(o)); },
       R"(data:{"commodityPrice":"30"})"},
      {"goods calculation", "GET", "api", "/v2/api/userProductPay/product/order/calculatePayment/31", true,
       {{"commodityPrice", "30"}, {"commodityExpressFee", "8"}, {"ovbAmount", "12"}, {"ovbBalance", "50"},
        {"quantity", "1"}, {"balance", "0"}},
       {}, nullptr, {{"thirdPaymentAmount", "26"}},
       [](std::string& o) {
         // The order id goes into the path and the other six values into the query. The amount 26
         // in the reply is canned: the client hands on what the service answered and does no sum
         // of its own.
         helper().userGetProductOrderCalculateWithAdId("31", "30", "8", "12", "50", "1", "0", dataInto(o),
                                                       failureInto(o));
       },
       R"(data:{"thirdPaymentAmount":"26"})"},
      {"goods payment", "POST", "api", "/v2/api/userProductPay/product/order/payment", true, {}, {},
       {{"adId", "31"}, {"balance", "0"}, {"imageHeight", 156}, {"imageWidth", 156}, {"ovbBalance", "50"},
        {"ovbDeduction", "12"}, {"paymentPlatform", "0"}, {"quantity", "1"}, {"thirdPaymentAmount", "26"},
        {"userAccountDeduction", "0"}, {"userDistrictId", "5"}, {"userMessage", "请周末送"}},
       {{"orderId", "77"}},
       [](std::string& o) {
         // The message comes before the address id in the argument list. Both are texts, so
         // swapping them would compile, and the different values, a sentence and "5", make such a
         // mix-up visible in the body.
         helper().userPayProductOrderWithAdId("31", "1", "0", "50", "12", "0", "26", "0", "请周末送", "5", 156, 156,
                                              dataInto(o), failureInto(o));
       },
       R"(data:{"orderId":"77"})"},
      {"goods order detail", "GET", "api", "/v2/api/userProductPay/order/detail/77", true,
       {{"imageHeight", "156"}, {"imageWidth", "156"}}, {}, nullptr, {{"orderNo", "P77"}},
       [](std::string& o) {
         helper().userGetProductOrderDetailWithOrderId("77", 156, 156, dataInto(o), failureInto(o));
       },
       R"(data:{"orderNo":"P77"})"},
      {"delete a goods order", "DELETE", "api", "/v2/api/userProductTradeOrder/42", true, {}, {}, nullptr, nullptr,
       [](std::string& o) { helper().userDeleteProductOrderWithOrderId("42", dataInto(o), failureInto(o)); },
       "data:null"},
      {"confirm receipt", "POST", "api", "/v2/api/userProductPay/product/order/receipt/42", true, {}, {}, nullptr,
       nullptr, [](std::string& o) { helper().userReceivedProductWithOrderId("42", dataInto(o), failureInto(o)); },
       "data:null"},

      // ---- merchant ----
      {"trade order for answer counts", "POST", "api", "/v2/api/trade/order", true, {}, {},
       {{"descp", "广告充值"}, {"orderType", 0}, {"ownerId", 7}, {"ownerType", 1}, {"paymentMethod", 0},
        {"paymentPlatform", 0}, {"title", "购买100次-老街面馆"}, {"totalFee", "6.00"}},
       {{"orderNo", "T1"}, {"notifyUrl", "https://pay.example/n"}},
       [](std::string& o) {
         // Order type, owner and payment fields are numbers in the body, while the fee stays the
         // text "6.00"; as a number it would lose its two decimals.
         helper().postCreatTradeOrderWithDescp("广告充值", 0, 7, 1, 0, 0, "购买100次-老街面馆", "6.00", dataInto(o),
                                               failureInto(o));
       },
       R"(data:{"notifyUrl":"https://pay.example/n","orderNo":"T1"})"},
      {"trade order result", "GET", "api", "/v2/api/trade/order/status", true, {{"tradeOrderNo", "T1"}}, {},
       nullptr, {{"status", 1}},
       [](std::string& o) { helper().getTradeOrderResultWithTradeId("T1", dataInto(o), failureInto(o)); },
       R"(data:{"status":1})"},
      {"deposit records", "GET", "api", "/v2/api/payment/business/deposit/history", true,
       {{"ownerId", "7"}, {"pageNumber", "1"}, {"pageSize", "10"}}, {}, nullptr, orderPage,
       [](std::string& o) {
         helper().getPaymentRecordWithOwnerId("7", 1, pageInto<RKPaymentModel>(o), failureInto(o));
       },
       "list:1,2"},
      {"deposit detail", "GET", "api", "/v2/api/payment/business/deposit", true, {{"tradeOrderNo", "D1"}}, {},
       nullptr, {{"id", "D1"}, {"status", 0}},
       [](std::string& o) { helper().getPaymentDetailWithTradeOrderNo("D1", depositInto(o), failureInto(o)); },
       "record:D1/0"},
      {"ad release", "POST", "shop", "/v2/api/advertising", true, {}, {},
       {{"shopId", "7"}, {"image", "qn-key-1"}, {"title", "开业大酬宾"}, {"descp", "全场八折"},
        {"startDate", "2016-05-01"}, {"endDate", "2016-05-08"}, {"promotionStartDate", "2016-05-01"},
        {"promotionEndDate", ""}, {"matchRange", "3000"}, {"maxInterestNum", "100"}, {"matchSex", ""},
        {"matchMinAge", "26"}, {"matchMaxAge", "35"}, {"matchSalary", ""}, {"matchInterests", {"1", "4"}},
        {"preId", nullptr}, {"type", 0}, {"isSelectedPrivilege", true}, {"isSelectedOvbPrivilege", false}},
       {{"id", "99"}},
       [](std::string& o) { helper().postAdWithAdReleaseModel(newAd(), dataInto(o), failureInto(o)); },
       R"(data:{"id":"99"})"},
      {"interested users", "GET", "api", "/v2/api/advertising/31/favoritedUsers", true,
       {{"pageNumber", "2"}, {"pageSize", "10"}}, {}, nullptr, {{"content", {{{"id", "u1"}}}}},
       [](std::string& o) {
         helper().getADFavariteUserListByADID("31", 2, listInto<JMVADFavariteUserModel>(o), failureInto(o));
       },
       "list:u1"},
      {"ad analysis", "GET", "api", "/v2/api/advertising/analysis", true,
       {{"shopId", "7"}, {"imageHeight", "216"}, {"imageWidth", "216"}, {"pageNumber", "1"}, {"pageSize", "10"}},
       {}, nullptr, {{"content", {{{"id", "31"}}, {{"id", "32"}}}}},
       [](std::string& o) {
         helper().getADAnalyseListByShopID("7", 216, 216, 1, listInto<JMVADAnalyseModel>(o), failureInto(o));
       },
       "list:31,32"},
      {"save a privilege", "POST", "api", "/v2/api/privilege", true, {}, {}, privilege, nullptr,
       [privilege](std::string& o) { helper().savePrivilege(privilege, dataInto(o), failureInto(o)); },
       "data:null"},
      {"read privileges", "GET", "api", "/v2/api/privilege", true, {{"shopId", "7"}}, {}, nullptr,
       Json::array(), [](std::string& o) { helper().getPrivilegeByShopId("7", dataInto(o), failureInto(o)); },
       "data:[]"},
      {"consumption list, page 2", "GET", "api", "/v2/api/userTradeOrderForShop/selectShopTradeDetails", true,
       {{"id", "7"}, {"status", "1"}, {"pageNumber", "2"}, {"pageSize", "10"}, {"imageHeight", "180"},
        {"imageWidth", "240"}},
       {}, nullptr, {{"content", {{{"orderNum", "S1"}}}}},
       [](std::string& o) {
         // The shop id is sent as "id" and not as shopId. Height 180 and width 240 differ, so a
         // swap of the two would fail the comparison, which equal sizes could not show.
         helper().getShopOrderListWithShopId("7", "1", 2, 180, 240,
                                             rowsInto<RKShopOrderModel>(o), failureInto(o));
       },
       "rows:1"},
      {"want-to-go list without a filter", "GET", "api", "/v2/api/userTradeOrderForShop/selectShopTradeDetails",
       true,
       {{"id", ""}, {"status", ""}, {"pageNumber", "1"}, {"pageSize", "10"}, {"imageHeight", "180"},
        {"imageWidth", "240"}},
       {}, nullptr, {{"content", Json::array()}},
       [](std::string& o) {
         // A missing shop id or status is sent as an empty value and not dropped. The signed text
         // therefore contains "id=" and "status=" as well.
         helper().getShopOrderListWithShopId(std::nullopt, std::nullopt, 1, 180, 240,
                                             rowsInto<RKShopOrderModel>(o), failureInto(o));
       },
       "rows:0"},
      {"shop goods orders", "GET", "api", "/v2/api/shopProductTradeOrder/7", true,
       {{"pageNumber", "1"}, {"pageSize", "10"}}, {}, nullptr, {{"content", {{{"id", "9"}}}}},
       [](std::string& o) {
         helper().getShopProductOrderListWithShopId("7", 1, pageInto<RKShopProductOrderListModel>(o),
                                                    failureInto(o));
       },
       "list:9"},
      {"send out goods", "POST", "api", "/v2/api/userProductPay/product/order/delivery/9", true, {}, {},
       {{"companyName", "顺丰"}, {"expressNo", "SF100"}}, nullptr,
       [](std::string& o) {
         // The order id is part of the path, and the body holds just the carrier and the tracking
         // number.
         helper().postShopSendOutProductWithOrderId("9", "顺丰", "SF100", dataInto(o), failureInto(o));
       },
       "data:null"},
      {"shop withdrawal of 300 yuan", "PUT", "api", "/v2/api/shops/withdrawal", true, {}, {},
       {{"param", {{"account", "a@b.cn"}, {"accountType", "ALIPAY"}, {"amount", "30000"}, {"name", "张三"}}},
        {"shopId", "7"}},
       nullptr,
       [](std::string& o) {
         // The account details sit in a nested "param" object with the shop id beside it. The
         // amount is in hundredths, so 300 yuan is 300 x 100 = 30000, and the helper passes this
         // text on without converting it.
         helper().putShopGetCashWithShopId("7", "a@b.cn", "ALIPAY", "30000", "张三", dataInto(o), failureInto(o));
       },
       "data:null"},
      {"available for withdrawal", "GET", "api", "/v2/api/shops/getShopAvailableDeduction", true,
       {{"shopId", "7"}}, {}, nullptr, {{"availableDeduction", 12000}},
       [](std::string& o) { helper().getShopAvailableCashWithShopId("7", dataInto(o), failureInto(o)); },
       R"(data:{"availableDeduction":12000})"},

      // ---- wallet ----
      {"withdrawal history", "GET", "user", "/v2/api/payment/user/withdrawal/history", true,
       {{"ownerId", "u1"}, {"pageNumber", "1"}, {"pageSize", "10"}}, {}, nullptr, orderPage,
       [](std::string& o) {
         helper().getCashHistoryWithOwnerId("u1", 1, pageInto<GetCashRecordModel>(o), failureInto(o));
       },
       "list:1,2"},
      {"withdrawal detail", "GET", "user", "/v2/api/payment/user/withdrawal", true, {{"tradeOrderNo", "W1"}}, {},
       nullptr, {{"auditStatus", "2"}},
       [](std::string& o) { helper().getCashHistoryDetailWithId("W1", dataInto(o), failureInto(o)); },
       R"(data:{"auditStatus":"2"})"},
      {"account summary", "GET", "user", "/v2/api/account/summary", true, {}, {}, nullptr,
       {{"accumulateIncomeSum", 1234}},
       [](std::string& o) { helper().getAccountWithSucessedBlock(accountInto(o), failureInto(o)); },
       "record:1234"},
      {"last-used account without an owner", "GET", "user", "/v2/api/payment/user/thridpart/account/last-time",
       true, {{"ownerId", ""}}, {}, nullptr, {{"lastTimeThirdPartyAccount", "a@b.cn"}},
       [](std::string& o) { helper().getLastTimeGetCashByID(std::nullopt, dataInto(o), failureInto(o)); },
       R"(data:{"lastTimeThirdPartyAccount":"a@b.cn"})"},

      // ---- verification codes ----
      {"forgotten-password code", "GET", "auth", "/v2/api/validcode/forgetpw/13900000000/0", false, {}, {},
       nullptr, nullptr,
       [](std::string& o) {
         // The request for a code goes to the auth area, while the confirmation after it goes to
         // api. Both are unsigned, and the phone number is part of the path in both.
         helper().getFindPWDValidCodeByPhoneNumber("13900000000", "0", dataInto(o), failureInto(o));
       },
       "data:null"},
      {"forgotten-password confirmation", "POST", "api", "/v2/api/validcode/forgetpw/13900000000", false, {},
       {{"validcode", "123456"}}, nullptr, {{"token", "t"}},
       [](std::string& o) { helper().confirmPhoneNumber("13900000000", "123456", dataInto(o), failureInto(o)); },
       R"(data:{"token":"t"})"},
      {"registration voice code", "GET", "api", "/v2/api/validcode/registuser/13900000000/1", false, {}, {},
       nullptr, nullptr,
       [](std::string& o) {
         helper().getRegisterValidCodeByPhoneNumber("13900000000", "1", dataInto(o), failureInto(o));
       },
       "data:null"},
  };

  for (const Contract& c : contracts) {
    SCOPED_TRACE(c.name);
    const std::string areaPath = std::string("/_") + c.area + c.path;
    // Drops the route of the previous row, so the reply prepared below can be obtained just by the
    // expected method and path. Clearing the log makes the count of requests below belong to this
    // row alone.
    service().clearRoutes();
    service().clearLog();
    service().route(c.method, areaPath, Reply::json(ok(c.data)));

    EXPECT_EQ(outcomeOf(c.call), c.outcome);

    auto requests = service().requests();
    // Exactly one request: a repeated or an additional one would fail here even when the outcome
    // text is right.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, areaPath);

    const std::string url = baseURL() + areaPath;
    std::string source = url;
    Pairs sentQuery = r.query, expectedQuery = c.query;
    // The order of the pairs on the wire is not part of the contract, so both sides are sorted
    // before comparing. The signing source does have a fixed order, which sortedPairs supplies:
    // the first row is signed over "?imageHeight=156&imageWidth=156&pageNumber=2&pageSize=10".
    std::sort(sentQuery.begin(), sentQuery.end());
    std::sort(expectedQuery.begin(), expectedQuery.end());
    EXPECT_EQ(sentQuery, expectedQuery);
    // Without parameters the source is the bare address, with no "?" at the end.
    if (!c.query.empty()) source = url + "?" + sortedPairs(c.query);

    const std::string contentType = r.header("Content-Type").value_or("");
    if (!c.jsonBody.is_null()) {
      // The recorded body is optional because it need not be JSON, so the expected value is
      // wrapped to compare like with like.
      EXPECT_EQ(r.jsonBody(), std::optional<Json>(c.jsonBody));
      // Looking for the text at position 0 alone is a prefix test, which leaves room for a charset
      // after the media type.
      EXPECT_EQ(contentType.rfind("application/json", 0), 0u) << contentType;
      // The signature covers the very bytes of the body.
      source = url + "?" + r.body;
    } else if (!c.form.empty()) {
      EXPECT_EQ(r.form, c.form);
      EXPECT_EQ(contentType.rfind("application/x-www-form-urlencoded", 0), 0u) << contentType;
      source = url + "?" + sortedPairs(c.form);
    } else {
      EXPECT_TRUE(r.body.empty()) << r.body;
      if (c.isSigned) {
        // Signed calls announce the form type even when there is no body to send. For unsigned
        // ones without a body the table makes no demand.
        EXPECT_EQ(contentType.rfind("application/x-www-form-urlencoded", 0), 0u) << contentType;
      }
    }

    // The common headers are required of unsigned calls too; the two signature headers are what
    // sets the signed ones apart.
    EXPECT_TRUE(r.header("platform").has_value()) << "common headers missing";
    if (c.isSigned) {
      expectSignedOver(r, source);
    } else {
      EXPECT_FALSE(r.header("ak").has_value());
      EXPECT_FALSE(r.header("signature").has_value());
    }
  }
}

// ---- the ad release ------------------------------------------------------------------------------

TEST_F(TradeAndWalletCallsTest, AdReleaseSendsDashedDatesButLeavesTheRecordAsTheScreensKeepIt) {
  service().route("POST", "/_shop/v2/api/advertising", Reply::json(ok(nullptr)));
  RKAdReleaseModel ad = newAd();
  ad.descp.reset();  // a big-picture ad has no text
  ad.type = 1;

  std::vector<std::string> bodies;
  // Sends the same record twice, as when a user tries again after a failure. If the first call
  // wrote its dashed dates back into the record, the checks at the end of the round would see it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    service().clearLog();
    EXPECT_EQ(outcomeOf([&](std::string& o) { helper().postAdWithAdReleaseModel(ad, dataInto(o), failureInto(o)); }),
              "data:null");
    auto r = service().lastRequest();
    ASSERT_TRUE(r);
    bodies.push_back(r->body);
    expectSignedOver(*r, baseURL() + "/_shop/v2/api/advertising?" + r->body);
    Json body = *r->jsonBody();
    // All 19 fields are sent, including those without a value: the missing text and the missing
    // preId appear as null instead of being left out.
    EXPECT_EQ(body.size(), 19u);
    EXPECT_EQ(body["startDate"], "2016-05-01");
    EXPECT_EQ(body["endDate"], "2016-05-08");
    EXPECT_EQ(body["promotionStartDate"], "2016-05-01");
    EXPECT_EQ(body["promotionEndDate"], "") << "no promotion end stays empty";
    EXPECT_TRUE(body["descp"].is_null());
    EXPECT_TRUE(body["preId"].is_null());
    EXPECT_EQ(body["type"], 1);
    // The record keeps the form in which the screens compare and re-pick dates.
    EXPECT_EQ(ad.startDate, "2016.05.01");
    EXPECT_EQ(ad.promotionStartDate, "2016.05.01");
  }
  // Compares the raw bytes, so the order of the keys has to be stable as well. The signature is
  // made over these bytes.
  EXPECT_EQ(bodies[0], bodies[1]) << "a second attempt sends the same";

  // Dates already in the service's form, and dates without a value, pass unchanged.
  ad.startDate = "2016-06-01";
  ad.endDate.reset();
  // Builds the body without sending it, which is enough to look at the conversion. A date that
  // already has dashes is not changed, and a missing one stays null instead of becoming an empty
  // string.
  Json body = RKDataHelper_StoreManage::adReleaseBody(ad);
  EXPECT_EQ(body["startDate"], "2016-06-01");
  EXPECT_TRUE(body["endDate"].is_null());
}

// ---- escaped URLs ------------------------------------------------------------------------------

TEST_F(TradeAndWalletCallsTest, CallsThatEscapeTheirUrlSignTheEscapedOne) {
  // Base addresses with a text that escaping changes show which URL went into the signature.
  auto set = std::make_shared<RKUrlModel>(*RKHTTPClient::shareInstance().urlModel());
  set->setApi(baseURL() + "/接口");
  set->setUser(baseURL() + "/用户");
  RKHTTPClient::shareInstance().setUrlModel(set);
  // The UTF-8 bytes of the two characters, each written as a percent escape: three bytes per
  // character make six escapes. The form kept as written is needed for the calls that do not
  // escape before signing.
  const std::string api = baseURL() + "/%E6%8E%A5%E5%8F%A3";
  const std::string user = baseURL() + "/%E7%94%A8%E6%88%B7";
  const std::string apiAsFormed = baseURL() + "/接口";

  struct Case {
    const char* name;
    std::string signedUrl;   // before any parameters
    // An empty text means the address is signed alone, and "body" means that the recorded body is
    // the signed text, since its bytes are not known in advance.
    std::string parameters;  // the sorted pairs; "body": the JSON body
    std::function<void(std::string&)> call;
  };
  const Case cases[] = {
      {"go-to-shop orders", api + "/v2/api/usertrade/order", "imageHeight=1&imageWidth=1&pageNumber=1&pageSize=10",
       [](std::string& o) {
         helper().userGetOrdersByPageNumber(1, 1, 1, pageInto<JMVUserTradeOrderModel>(o), failureInto(o));
       }},
      {"interested users", api + "/v2/api/advertising/31/favoritedUsers", "pageNumber=1&pageSize=10",
       [](std::string& o) {
         helper().getADFavariteUserListByADID("31", 1, listInto<JMVADFavariteUserModel>(o), failureInto(o));
       }},
      {"ad analysis", api + "/v2/api/advertising/analysis",
       "imageHeight=216&imageWidth=216&pageNumber=1&pageSize=10&shopId=7",
       [](std::string& o) {
         helper().getADAnalyseListByShopID("7", 216, 216, 1, listInto<JMVADAnalyseModel>(o), failureInto(o));
       }},
      {"save a privilege", api + "/v2/api/privilege", "body",
       [](std::string& o) { helper().savePrivilege({{"shopId", "7"}}, dataInto(o), failureInto(o)); }},
      {"read privileges", api + "/v2/api/privilege", "shopId=7",
       [](std::string& o) { helper().getPrivilegeByShopId("7", dataInto(o), failureInto(o)); }},
      {"send out goods", api + "/v2/api/userProductPay/product/order/delivery/9", "body",
       [](std::string& o) { helper().postShopSendOutProductWithOrderId("9", "顺丰", "SF1", dataInto(o), failureInto(o)); }},
      {"withdrawal history", user + "/v2/api/payment/user/withdrawal/history", "ownerId=u1&pageNumber=1&pageSize=10",
       [](std::string& o) {
         helper().getCashHistoryWithOwnerId("u1", 1, pageInto<GetCashRecordModel>(o), failureInto(o));
       }},
      {"withdrawal detail", user + "/v2/api/payment/user/withdrawal", "tradeOrderNo=W1",
       [](std::string& o) { helper().getCashHistoryDetailWithId("W1", dataInto(o), failureInto(o)); }},
      {"last-used account", user + "/v2/api/payment/user/thridpart/account/last-time", "ownerId=u1",
       [](std::string& o) { helper().getLastTimeGetCashByID("u1", dataInto(o), failureInto(o)); }},
      // These hand their URL over as formed.
      {"account summary", baseURL() + "/用户/v2/api/account/summary", "",
       [](std::string& o) { helper().getAccountWithSucessedBlock(accountInto(o), failureInto(o)); }},
      {"goods orders", apiAsFormed + "/v2/api/userProductTradeOrder", "pageNumber=1&pageSize=10",
       [](std::string& o) {
         helper().usergetProductTradeOrderWithPageNumber(1, pageInto<RKUserProductTradeOrderModel>(o),
                                                         failureInto(o));
       }},
      {"shop withdrawal", apiAsFormed + "/v2/api/shops/withdrawal", "body",
       [](std::string& o) { helper().putShopGetCashWithShopId("7", "a", "ALIPAY", "100", "张三", dataInto(o), failureInto(o)); }},
  };
  // One catch-all reply serves all rows. Some calls cannot use an empty object and end in their
  // failure block, which does not matter here because the request is what gets examined.
  service().route("*", "/*", Reply::json(ok(Json::object())));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service().clearLog();
    // The outcome text is dropped on purpose. The call is still needed for its waiting: once a
    // block has run, the request is in the log.
    outcomeOf(c.call);
    auto r = service().lastRequest();
    ASSERT_TRUE(r);
    if (c.parameters == "body") {
      expectSignedOver(*r, c.signedUrl + "?" + r->body);
    } else {
      // The "?" is added together with parameters, so the account summary is checked against its
      // address with nothing after it.
      expectSignedOver(*r, c.parameters.empty() ? c.signedUrl : c.signedUrl + "?" + c.parameters);
    }
  }

  // The unsigned code calls escape too: the request goes to the escaped address.
  set->setAuth(baseURL() + "/认证");
  // Installs the set again after its change, so the test does not depend on whether the client
  // keeps the object or a copy of it.
  RKHTTPClient::shareInstance().setUrlModel(set);
  service().clearLog();
  outcomeOf([](std::string& o) { helper().getFindPWDValidCodeByPhoneNumber("139", "0", dataInto(o), failureInto(o)); });
  auto r = service().lastRequest();
  ASSERT_TRUE(r);
  // Without a signature the raw request target is the evidence. It has to show the escapes
  // themselves, because a decoded path would look the same either way.
  EXPECT_EQ(r->target, "/%E8%AE%A4%E8%AF%81/v2/api/validcode/forgetpw/139/0");
  EXPECT_FALSE(r->header("ak").has_value());
}

TEST_F(TradeAndWalletCallsTest, AHashInAnEscapedAddressReachesTheServiceAndIsSignedAsSent) {
  service().route("*", "/*", Reply::json(ok(Json::object())));
  struct Case {
    const char* name;
    // The service reports its paths decoded, so a "#" appears as itself here, while the signed
    // address beside it holds "%23", as on the wire.
    std::string path;         // as the service reads it
    std::string signedUrl;    // as sent, before the parameters
    std::string parameters;   // the sorted pairs; "body": the JSON body
    std::function<void(std::string&)> call;
  };
  const std::string api = baseURL() + "/_api";
  const Case cases[] = {
      {"interested users of ad \"31#2\"", "/_api/v2/api/advertising/31#2/favoritedUsers",
       api + "/v2/api/advertising/31%232/favoritedUsers", "pageNumber=1&pageSize=10",
       [](std::string& o) {
         helper().getADFavariteUserListByADID("31#2", 1, listInto<JMVADFavariteUserModel>(o), failureInto(o));
       }},
      {"send out order \"9#1\"", "/_api/v2/api/userProductPay/product/order/delivery/9#1",
       api + "/v2/api/userProductPay/product/order/delivery/9%231", "body",
       [](std::string& o) {
         helper().postShopSendOutProductWithOrderId("9#1", "顺丰", "SF1", dataInto(o), failureInto(o));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service().clearLog();
    outcomeOf(c.call);
    auto r = service().lastRequest();
    ASSERT_TRUE(r);
    // A bare "#" starts the fragment of a URL, and fragments are not sent to a server. Unescaped,
    // the address for ad "31#2" would end after "31" and lose "/favoritedUsers".
    EXPECT_EQ(r->path, c.path) << "nothing was cut off";
    expectSignedOver(*r, c.signedUrl + "?" + (c.parameters == "body" ? r->body : c.parameters));
  }
}

// ---- replies that do not map -----------------------------------------------------------------

TEST_F(TradeAndWalletCallsTest, PagesThatCannotBeReadReachTheFailureBlockWithoutText) {
  struct Call {
    const char* name;
    std::string path;
    std::function<void(std::string&)> call;
    // A valid object without a list differs from unreadable data. Six of the calls report it as a
    // success with no list, and the last two, whose blocks take a plain list, treat it as a
    // failure.
    const char* withoutList;  // what a "data" object without "content" gives
  };
  const Call calls[] = {
      {"go-to-shop orders", "/_api/v2/api/usertrade/order",
       [](std::string& o) {
         helper().userGetOrdersByPageNumber(1, 1, 1, pageInto<JMVUserTradeOrderModel>(o), failureInto(o));
       },
       "list:none"},
      {"goods orders", "/_api/v2/api/userProductTradeOrder",
       [](std::string& o) {
         helper().usergetProductTradeOrderWithPageNumber(1, pageInto<RKUserProductTradeOrderModel>(o),
                                                         failureInto(o));
       },
       "list:none"},
      {"deposit records", "/_api/v2/api/payment/business/deposit/history",
       [](std::string& o) { helper().getPaymentRecordWithOwnerId("7", 1, pageInto<RKPaymentModel>(o), failureInto(o)); },
       "list:none"},
      {"shop trade details", "/_api/v2/api/userTradeOrderForShop/selectShopTradeDetails",
       [](std::string& o) {
         helper().getShopOrderListWithShopId("7", "1", 1, 1, 1, rowsInto<RKShopOrderModel>(o), failureInto(o));
       },
       "rows:none"},
      {"shop goods orders", "/_api/v2/api/shopProductTradeOrder/7",
       [](std::string& o) {
         helper().getShopProductOrderListWithShopId("7", 1, pageInto<RKShopProductOrderListModel>(o),
                                                    failureInto(o));
       },
       "list:none"},
      {"withdrawal history", "/_user/v2/api/payment/user/withdrawal/history",
       [](std::string& o) {
         helper().getCashHistoryWithOwnerId("u1", 1, pageInto<GetCashRecordModel>(o), failureInto(o));
       },
       "list:none"},
      // These pages need their list.
      {"interested users", "/_api/v2/api/advertising/31/favoritedUsers",
       [](std::string& o) {
         helper().getADFavariteUserListByADID("31", 1, listInto<JMVADFavariteUserModel>(o), failureInto(o));
       },
       "failure:-"},
      {"ad analysis", "/_api/v2/api/advertising/analysis",
       [](std::string& o) {
         helper().getADAnalyseListByShopID("7", 216, 216, 1, listInto<JMVADAnalyseModel>(o), failureInto(o));
       },
       "failure:-"},
  };
  struct Data {
    const char* name;
    Json data;
  };
  // Data of the wrong kind, from a bare null to a list with one bad element. The last entry shows
  // that a page is accepted or refused as a whole: the valid object in front of the 5 is not
  // delivered on its own.
  const Data unreadable[] = {
      {"null", nullptr},
      {"an array", Json::array({Json::object()})},
      {"a text", "busy"},
      {"a list that is no list", {{"content", "none"}}},
      {"a list with an element that is no object", {{"content", {Json::object(), 5}}}},
  };
  for (const Call& c : calls) {
    for (const Data& d : unreadable) {
      SCOPED_TRACE(std::string(c.name) + ", data " + d.name);
      // The same path is given a new reply in each round, so this loop relies on the latest route
      // for a path being the one that answers.
      service().route("GET", c.path, Reply::json(ok(d.data)));
      EXPECT_EQ(outcomeOf(c.call), "failure:-");
    }
    SCOPED_TRACE(std::string(c.name) + ", no list");
    service().route("GET", c.path, Reply::json(ok(Json::object())));
    // The sixth reply is an empty object, readable but without "content", and here the calls part
    // ways as their row says.
    EXPECT_EQ(outcomeOf(c.call), c.withoutList);
  }
  EXPECT_FALSE(logLines_.empty()) << "an unreadable page leaves a diagnostic line";
}

TEST_F(TradeAndWalletCallsTest, RecordsThatCannotBeReadArriveAsNoRecord) {
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::function<void(std::string&)> call;
  };
  const Case cases[] = {
      {"ready-to-pay order", "GET", "/_api/v2/api/userpay/order/readyToPayTradeOrderDetail/88",
       [](std::string& o) { helper().userGetOrderInfoWithOrderId("88", 1, 1, orderInfoInto(o), failureInto(o)); }},
      {"bill payment", "POST", "/_api/v2/api/userpay/order/payment",
       [](std::string& o) {
         helper().userPayOrderWithChosenPrivilegeIds("", "1", "88", "0", "0", "0", "0", "1", "0", 1, 1,
                                                     orderStatusInto(o), failureInto(o));
       }},
      {"deposit detail", "GET", "/_api/v2/api/payment/business/deposit",
       [](std::string& o) { helper().getPaymentDetailWithTradeOrderNo("D1", depositInto(o), failureInto(o)); }},
      {"account summary", "GET", "/_user/v2/api/account/summary",
       [](std::string& o) { helper().getAccountWithSucessedBlock(accountInto(o), failureInto(o)); }},
  };
  for (const Case& c : cases) {
    // Null, an array and a text are the kinds of data that cannot become a record.
    for (const Json& data : {Json(), Json::array(), Json("busy")}) {
      SCOPED_TRACE(std::string(c.name) + ", data " + data.dump());
      service().route(c.method, c.path, Reply::json(ok(data)));
      // Unlike the pages above, single records do not turn into a failure: the success block runs
      // with a null pointer. Callers of these four therefore have to test the record before using
      // it.
      EXPECT_EQ(outcomeOf(c.call), "record:none");
    }
  }
}

// ---- failures, absent blocks, no-ops ---------------------------------------------------------

TEST_F(TradeAndWalletCallsTest, ServiceFailuresPassUnchanged) {
  // The service's message reaches the block word for word, and the code beside it is not added to
  // the text.
  service().route("POST", "/_api/v2/api/userpay/order/payment",
                  Reply::json({{"status", 0}, {"message", "余额不足"}, {"code", "PAY1"}}));
  EXPECT_EQ(outcomeOf([](std::string& o) {
              helper().userPayOrderWithChosenPrivilegeIds("", "1", "88", "5", "0", "0", "0", "0", "1", 1, 1,
                                                          orderStatusInto(o), failureInto(o));
            }),
            "failure:余额不足");
  // Here the status is the text "0" and there is no message. It still counts as a failure, and the
  // block receives an absent message instead of an invented one.
  service().route("GET", "/_user/v2/api/payment/user/withdrawal/history", Reply::json({{"status", "0"}}));
  EXPECT_EQ(outcomeOf([](std::string& o) {
              helper().getCashHistoryWithOwnerId("u1", 1, pageInto<GetCashRecordModel>(o), failureInto(o));
            }),
            "failure:-");

  // Offline: the failure arrives before the call returns and nothing is sent.
  foundation::UserDefaults::standardUserDefaults().setObject("USERDEFAULTS_NETWORK_STATUS", false);
  service().clearLog();
  std::string outcome;
  // Called directly and not through outcomeOf, because waiting would hide the point: the outcome
  // is compared right after the call returns, so the block must have run within it.
  helper().getRegisterValidCodeByPhoneNumber("139", "0", dataInto(outcome), failureInto(outcome));
  EXPECT_EQ(outcome, "failure:网络连接失败");
  EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(TradeAndWalletCallsTest, UnreadablePageWithoutBlocksEndsQuietly) {
  service().route("GET", "/_api/v2/api/usertrade/order", Reply::json(ok("busy")));
  // Both blocks are empty functions, and calling an empty std::function throws. The unreadable
  // reply leads to the failure path, which therefore has to test for a block first.
  helper().userGetOrdersByPageNumber(1, 1, 1, {}, {});
  // There is no outcome to wait for, so the end is found in two steps. The pending count may be
  // zero before the request has started, and waiting for its arrival first gives the later zero
  // its meaning.
  ASSERT_TRUE(waitForRequests("GET", "/_api/v2/api/usertrade/order"));
  EXPECT_TRUE(testsupport::waitUntil([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
}

TEST_F(TradeAndWalletCallsTest, TheTwoDeclaredShopCallsSendNothingAndCallNoBlock) {
  std::string noOp;
  // These two share one string with both of their blocks, so a run of any of the four would leave
  // text in it.
  helper().getAdDetailForShopWithAdId("31", 1, 1, dataInto(noOp), failureInto(noOp));
  helper().getShopInfoWithShopId("7", dataInto(noOp), failureInto(noOp));

  // A real call made afterwards is the only request the service sees.
  service().route("GET", "/_api/v2/api/shops/getShopAvailableDeduction", Reply::json(ok(nullptr)));
  // Serves as a marker in time. That nothing was sent cannot be waited for, but once this later
  // call has finished, a request from the two before it would show in the count.
  EXPECT_EQ(outcomeOf([](std::string& o) { helper().getShopAvailableCashWithShopId("7", dataInto(o), failureInto(o)); }),
            "data:null");
  EXPECT_EQ(service().requestCount(), 1u);
  EXPECT_EQ(noOp, "");
}

// ---- demo data ---------------------------------------------------------------------------------

TEST_F(TradeAndWalletCallsTest, TheDemoRepliesAreReadableByTheseCalls) {
  // A second service next to the fixture's own, filled from the demo file alone, so no route made
  // by a test can answer in its place.
  devservice::LocalService demo;
  demo.recordRequests();
  std::string error;
  // A fatal check with the loader's own message: with no demo data loaded, the calls below would
  // fail for reasons that hide the real one.
  ASSERT_TRUE(demo.loadDemoData(foundation::Bundle::resourceDirectory() / "demo" / "calls8.json", &error)) << error;
  ASSERT_TRUE(demo.start());
  auto set = std::make_shared<RKUrlModel>();
  // One server stands in for the four areas these calls use, so they share a single base address
  // without the area prefixes seen in the other tests.
  for (auto setter : {&RKUrlModel::setApi, &RKUrlModel::setAuth, &RKUrlModel::setShop, &RKUrlModel::setUser}) {
    ((*set).*setter)(demo.baseURL());
  }
  RKHTTPClient::shareInstance().setUrlModel(set);

  // The ids used here, such as order 9001 and deposit D20160501, have to agree with the demo file,
  // because they are part of the path or the query of the request.
  const std::vector<std::function<void(std::string&)>> calls = {
      [](std::string& o) {
        helper().userGetOrdersByPageNumber(1, 156, 156, pageInto<JMVUserTradeOrderModel>(o), failureInto(o));
      },
      [](std::string& o) { helper().userGetOrderInfoWithOrderId("9001", 120, 120, orderInfoInto(o), failureInto(o)); },
      [](std::string& o) {
        helper().userPayOrderWithChosenPrivilegeIds("", "50", "9001", "0", "0", "0", "0", "50", "0", 120, 120,
                                                    orderStatusInto(o), failureInto(o));
      },
      [](std::string& o) {
        helper().usergetProductTradeOrderWithPageNumber(1, pageInto<RKUserProductTradeOrderModel>(o), failureInto(o));
      },
      [](std::string& o) { helper().getPaymentRecordWithOwnerId("7", 1, pageInto<RKPaymentModel>(o), failureInto(o)); },
      [](std::string& o) { helper().getPaymentDetailWithTradeOrderNo("D20160501", depositInto(o), failureInto(o)); },
      [](std::string& o) {
        helper().getADAnalyseListByShopID("7", 216, 216, 1, listInto<JMVADAnalyseModel>(o), failureInto(o));
      },
      [](std::string& o) {
        helper().getShopOrderListWithShopId("7", "1", 1, 180, 240, rowsInto<RKShopOrderModel>(o), failureInto(o));
      },
      [](std::string& o) {
        helper().getShopProductOrderListWithShopId("7", 1, pageInto<RKShopProductOrderListModel>(o), failureInto(o));
      },
      [](std::string& o) {
        helper().getCashHistoryWithOwnerId("1", 1, pageInto<GetCashRecordModel>(o), failureInto(o));
      },
      [](std::string& o) { helper().getAccountWithSucessedBlock(accountInto(o), failureInto(o)); },
      [](std::string& o) { helper().getShopAvailableCashWithShopId("7", dataInto(o), failureInto(o)); },
      [](std::string& o) { helper().getLastTimeGetCashByID("1", dataInto(o), failureInto(o)); },
      [](std::string& o) { helper().postAdWithAdReleaseModel(newAd(), dataInto(o), failureInto(o)); },
      [](std::string& o) { helper().getRegisterValidCodeByPhoneNumber("13900000000", "0", dataInto(o), failureInto(o)); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("demo call " + std::to_string(i));
    std::string outcome = outcomeOf(calls[i]);
    // The checks read the outcome text alone: no failure, no missing list or record, and no text
    // ending in its colon, which is how an empty list looks. They ask that the demo data can be
    // shown and do not fix its values, so the file can be edited freely within that.
    EXPECT_EQ(outcome.find("failure"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("none"), std::string::npos) << outcome;
    EXPECT_NE(outcome.back(), ':') << "empty demo list: " << outcome;
  }
  // Stops the second server after the last call has reported its outcome, so none of the calls
  // above loses its reply.
  demo.stop();
}

}  // namespace trade_wallet_calls_test
