/*
 * Serves a merchant's back office with signed requests: trade orders and deposits, publishing and
 * analysing ads, privileges, shop orders, delivery and withdrawals. Most methods build their URL
 * with apiURL, which gives a plain string for a fixed path and a testable result when an id has to
 * be placed in it. Reads go through httpRequest with parameters, writes through
 * httpJSONParaRequest with a JSON body. Paged replies are unpacked by pageBlock and a single
 * deposit by recordBlock; the rest reach the caller as raw "data".
 */
#include "api/RKDataHelper+StoreManage.h"
#include "api/RKDataHelperCalls.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/adpublish/JMVADAnalyseModelWrapper.h"
#include "model/adpublish/JMVADFavariteUserModelWrapper.h"
#include "model/merchant/RKShopOrderModelWrapper.h"
#include "model/merchant/RKShopProductOrderListModelWrapper.h"
#include "model/payment/RKPaymentModelWrapper.h"

#include <algorithm>
#include <utility>

namespace {

using Area = RKDataHelper::Area;

using rkcalls::client;
using rkcalls::apiURL;

}  // namespace

void RKDataHelper_StoreManage::postCreatTradeOrderWithDescp(const std::string& descp, int orderType,
                                                            long long ownerId, int ownerType, int paymentMethod,
                                                            int paymentPlatform, const std::string& title,
                                                            const std::string& totalFee, Success sucessedBlock,
                                                            Failure failedBlock) {
  // `totalFee` is sent as text, just as the caller wrote it, so "10.50" keeps its last zero and no
  // floating-point rounding takes place.
  Json parameters = {{"descp", descp},
                     {"orderType", orderType},
                     {"ownerId", ownerId},
                     {"ownerType", ownerType},
                     {"paymentMethod", paymentMethod},
                     {"paymentPlatform", paymentPlatform},
                     {"title", title},
                     {"totalFee", totalFee}};
  client().httpJSONParaRequest(apiURL("/v2/api/trade/order"), parameters, RKDataHelper::POST, true,
                               std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreManage::getTradeOrderResultWithTradeId(const std::string& tradeId, Success sucessedBlock,
                                                              Failure failedBlock) {
  // The trade id goes out under the name "tradeOrderNo", the same key that
  // getPaymentDetailWithTradeOrderNo uses.
  client().httpRequest(apiURL("/v2/api/trade/order/status"), Json{{"tradeOrderNo", tradeId}}, RKDataHelper::GET,
                       true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreManage::getPaymentRecordWithOwnerId(const std::string& ownerId, int p,
                                                           PaymentListSuccess sucessedBlock, Failure failedBlock) {
  Json parameters = {{"ownerId", ownerId}, {"pageNumber", p}, {"pageSize", 10}};
  // The failure block is copied for both uses: pageBlock needs it for an unreadable page, the
  // client for a failed request. Moving it in one argument could empty it for the other.
  client().httpRequest(apiURL("/v2/api/payment/business/deposit/history"), parameters, RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&RKPaymentModelWrapper::content, "content", "deposit page", std::move(sucessedBlock),
                                     failedBlock),
                       failedBlock);
}

void RKDataHelper_StoreManage::getPaymentDetailWithTradeOrderNo(const std::string& tradeOrderNo,
                                                                PaymentSuccess sucessedBlock, Failure failedBlock) {
  // recordBlock takes only the success block, so `failedBlock` has a single use here and can be
  // moved.
  client().httpRequest(apiURL("/v2/api/payment/business/deposit"), Json{{"tradeOrderNo", tradeOrderNo}},
                       RKDataHelper::GET, true, RKDataHelper::recordBlock<RKPaymentModel>(std::move(sucessedBlock)),
                       std::move(failedBlock));
}

// Turns the release record into the body to post, changing only the four date fields; a dot in any
// other field, such as a price, stays. The work is done on a separate Json value, so the caller's
// record is not altered.
Json RKDataHelper_StoreManage::adReleaseBody(const RKAdReleaseModel& adReleaseModel) {
  Json body = adReleaseModel.toDictionary();
  for (const char* key : {"promotionStartDate", "promotionEndDate", "startDate", "endDate"}) {
    // Indexing by a key that is absent adds it with a null value, so the body has all four date
    // keys whatever the record held.
    Json& date = body[key];
    if (!date.is_string()) continue;  // no value stays null
    // A reference to the stored text, so the replacement changes the body itself; a copy would be
    // lost at the end of the loop step.
    auto& text = date.get_ref<std::string&>();
    // Every dot in the text is replaced: "2020.06.01" becomes "2020-06-01", and a date already
    // written with dashes stays as it is.
    std::replace(text.begin(), text.end(), '.', '-');
  }
  return body;
}

void RKDataHelper_StoreManage::postAdWithAdReleaseModel(const RKAdReleaseModel& adReleaseModel,
                                                        Success sucessedBlock, Failure failedBlock) {
  // Publishing goes to the shop area, unlike the other methods here, which use apiURL.
  std::string url = RKDataHelper::urlWith(Area::shop, "/v2/api/advertising");
  client().httpJSONParaRequest(url, adReleaseBody(adReleaseModel), RKDataHelper::POST, true,
                               std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreManage::getADFavariteUserListByADID(const std::string& adId, int pageNumber,
                                                           FavariteUserListSuccess sucessedBlock,
                                                           Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/advertising/%@/favoritedUsers";
  // The id sits in the middle of the path: "42" gives /v2/api/advertising/42/favoritedUsers.
  // Paging is sent apart from it as parameters.
  auto url = apiURL(kPath, {adId}, true);
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  Json parameters = {{"pageNumber", pageNumber}, {"pageSize", 10}};
  client().httpRequest(*url, parameters, RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&JMVADFavariteUserModelWrapper::content, "content", "interested-user page",
                                     std::move(sucessedBlock), failedBlock),
                       failedBlock);
}

void RKDataHelper_StoreManage::getADAnalyseListByShopID(const std::string& shopId, int imageHeight, int imageWidth,
                                                        int pageNumber, ADAnalyseListSuccess sucessedBlock,
                                                        Failure failedBlock) {
  // Only the fixed address is escaped at this point; the shop id and the other values are added to
  // the request later as parameters.
  std::string url = RKDataHelper::percentEscapedURL(apiURL("/v2/api/advertising/analysis"));
  Json parameters = {{"shopId", shopId},
                     {"imageHeight", imageHeight},
                     {"imageWidth", imageWidth},
                     {"pageNumber", pageNumber},
                     {"pageSize", 10}};
  client().httpRequest(url, parameters, RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&JMVADAnalyseModelWrapper::content, "content", "ad analysis page",
                                     std::move(sucessedBlock), failedBlock),
                       failedBlock);
}

void RKDataHelper_StoreManage::savePrivilege(const Json& para, Success sucessedBlock, Failure failedBlock) {
  // Saving and reading a privilege share this path, and the HTTP method tells them apart. `para`
  // becomes the whole body, so the shop it belongs to must already be in it.
  std::string url = RKDataHelper::percentEscapedURL(apiURL("/v2/api/privilege"));
  client().httpJSONParaRequest(url, para, RKDataHelper::POST, true, std::move(sucessedBlock),
                               std::move(failedBlock));
}

void RKDataHelper_StoreManage::getPrivilegeByShopId(const std::string& shopId, Success sucessedBlock,
                                                    Failure failedBlock) {
  std::string url = RKDataHelper::percentEscapedURL(apiURL("/v2/api/privilege"));
  // The reading side of savePrivilege: the shop is named by a parameter and "data" is passed on
  // unread.
  client().httpRequest(url, Json{{"shopId", shopId}}, RKDataHelper::GET, true, std::move(sucessedBlock),
                       std::move(failedBlock));
}

void RKDataHelper_StoreManage::getShopOrderListWithShopId(const std::optional<std::string>& shopId,
                                                          const std::optional<std::string>& status, int pageNumber,
                                                          int imageHeight, int imageWidth,
                                                          ShopOrderListSuccess sucessedBlock, Failure failedBlock) {
  // The shop id is sent as "id" here, not as "shopId" as in the other parameter lists. A missing
  // shop or status goes out as empty text, so both keys are present in each request.
  Json parameters = {{"id", shopId.value_or("")},     {"status", status.value_or("")},
                     {"pageNumber", pageNumber},      {"pageSize", 10},
                     {"imageHeight", imageHeight},    {"imageWidth", imageWidth}};
  client().httpRequest(apiURL("/v2/api/userTradeOrderForShop/selectShopTradeDetails"), parameters,
                       RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&RKShopOrderModelWrapper::content, "content", "shop trade page", std::move(sucessedBlock),
                                     failedBlock),
                       failedBlock);
}

void RKDataHelper_StoreManage::getShopProductOrderListWithShopId(const std::string& shopId, int pageNumber,
                                                                 ShopProductOrderListSuccess sucessedBlock,
                                                                 Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/shopProductTradeOrder/%@";
  // For goods orders the shop id is part of the path, so it can be refused before sending; the
  // trade list above sends its id as a parameter and has no such exit.
  auto url = apiURL(kPath, {shopId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  Json parameters = {{"pageNumber", pageNumber}, {"pageSize", 10}};
  client().httpRequest(*url, parameters, RKDataHelper::GET, true,
                       RKDataHelper::pageBlock(&RKShopProductOrderListModelWrapper::content, "content", "shop goods order page",
                                     std::move(sucessedBlock), failedBlock),
                       failedBlock);
}

void RKDataHelper_StoreManage::postShopSendOutProductWithOrderId(const std::string& orderId,
                                                                 const std::string& companyName,
                                                                 const std::string& expressNo,
                                                                 Success sucessedBlock, Failure failedBlock) {
  static constexpr const char* kPath = "/v2/api/userProductPay/product/order/delivery/%@";
  auto url = apiURL(kPath, {orderId}, true);
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  // The order is named by the path alone; the body holds just the carrier and the parcel number,
  // neither of which is checked for being empty.
  Json parameters = {{"companyName", companyName}, {"expressNo", expressNo}};
  client().httpJSONParaRequest(*url, parameters, RKDataHelper::POST, true, std::move(sucessedBlock),
                               std::move(failedBlock));
}

void RKDataHelper_StoreManage::putShopGetCashWithShopId(const std::string& shopId, const std::string& account,
                                                        const std::string& accountType, const std::string& amount,
                                                        const std::string& name, Success sucessedBlock,
                                                        Failure failedBlock) {
  // The account details are nested one level down, with the shop beside them: an amount of "50"
  // for shop "7" gives {"param": {"amount": "50", ...}, "shopId": "7"}. Flattening the braces
  // would change the body's shape. The amount stays text, as the caller gave it.
  Json parameters = {
      {"param", {{"account", account}, {"accountType", accountType}, {"amount", amount}, {"name", name}}},
      {"shopId", shopId}};
  client().httpJSONParaRequest(apiURL("/v2/api/shops/withdrawal"), parameters, RKDataHelper::PUT, true,
                               std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreManage::getShopAvailableCashWithShopId(const std::string& shopId, Success sucessedBlock,
                                                              Failure failedBlock) {
  // Asks for the shop's available amount only; putShopGetCashWithShopId does not call this first,
  // so comparing the two is left to the caller.
  client().httpRequest(apiURL("/v2/api/shops/getShopAvailableDeduction"), Json{{"shopId", shopId}},
                       RKDataHelper::GET, true, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreManage::getAdDetailForShopWithAdId(const std::string&, int, int, Success, Failure) {}

void RKDataHelper_StoreManage::getShopInfoWithShopId(const std::string&, Success, Failure) {}
