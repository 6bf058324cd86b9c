/*
 * Reads the mall's offers and goods and posts a merchant's new ones, each as a signed request to
 * the api area. Lists share mallPageParameters and send, and pageBlock unpacks their "content"
 * into models. Details share sendForItem, which can refuse an id before anything is sent, and pass
 * "data" on raw. The launches post the caller's JSON directly through the client.
 */
#include "api/RKDataHelper+ShopMall.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/browse/RKOnlineCommodityModelWrapper.h"
#include "model/browse/RKUserRealityShopModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

// Three plain ints follow one another, so a swapped height and width still compiles. The call (2,
// 200, 300) gives page 2, height 200, width 300 and the fixed page size of 10.
Json mallPageParameters(int pageNumber, int imageHeight, int imageWidth) {
  // Each inner pair starts with a string, which makes the braces a JSON object and not an array;
  // adding "shopId" by key later depends on that.
  return {{"pageNumber", pageNumber}, {"imageHeight", imageHeight}, {"imageWidth", imageWidth}, {"pageSize", 10}};
}

// `path` must be fixed text, since nothing here fills in "%@"; ids go through sendForItem.
void send(const std::string& path, unsigned mode, const Json& parameters, RKHTTPClient::Success success,
          RKHTTPClient::Failure failure) {
  RKHTTPClient::shareInstance().httpRequest(RKDataHelper::urlWith(Area::api, path), parameters, mode, true,
                                            std::move(success), std::move(failure));
}

// One item by its id: a signed GET with the size of the reply's images.
void sendForItem(const char* pattern, const std::string& id, int imageHeight, int imageWidth,
                 RKHTTPClient::Success success, RKHTTPClient::Failure failure) {
  auto url = RKDataHelper::urlWithValues(Area::api, pattern, {id});
  // The refusal gets the pattern, not a finished URL, because none could be built.
  if (!url) return RKDataHelper::refuse(pattern, failure);
  RKHTTPClient::shareInstance().httpRequest(*url, {{"imageHeight", imageHeight}, {"imageWidth", imageWidth}},
                                            RKDataHelper::GET, true, std::move(success), std::move(failure));
}

}  // namespace

void RKDataHelper_ShopMall::userGetOTOCommodityWithPageNumber(int pageNumber, int imageHeight, int imageWidth,
                                                              OfferListSuccess sucessedBlock, Failure failedBlock) {
  // The failure block is copied into pageBlock and again into send: the first covers an unreadable
  // page, the second a failed request.
  send("/v2/api/commodity/o2o", RKDataHelper::GET, mallPageParameters(pageNumber, imageHeight, imageWidth),
       RKDataHelper::pageBlock(&RKUserRealityShopModelWrapper::content, "content", "offer page", std::move(sucessedBlock),
                     failedBlock),
       failedBlock);
}

void RKDataHelper_ShopMall::userGetOTOCommodityDetailWithId(const std::string& commodityId, int imageHeight,
                                                            int imageWidth, Success sucessedBlock,
                                                            Failure failedBlock) {
  sendForItem("/v2/api/commodity/o2o/%@", commodityId, imageHeight, imageWidth, std::move(sucessedBlock),
              std::move(failedBlock));
}

void RKDataHelper_ShopMall::shopPostOTOCommodityWithData(const Json& data, Success sucessedBlock, Failure failedBlock) {
  // Bypasses send, which uses httpRequest, because the launch data has to go out through
  // httpJSONParaRequest.
  RKHTTPClient::shareInstance().httpJSONParaRequest(RKDataHelper::urlWith(Area::api, "/v2/api/commodity/o2o/launch"),
                                                    data, RKDataHelper::POST, true, std::move(sucessedBlock),
                                                    std::move(failedBlock));
}

void RKDataHelper_ShopMall::userGetOnlineCommodityWithPageNumber(int pageNumber, int imageHeight, int imageWidth,
                                                                 GoodsListSuccess sucessedBlock, Failure failedBlock) {
  // The same steps as the offer list, with the goods wrapper telling pageBlock which model to
  // read.
  send("/v2/api/commodity/online", RKDataHelper::GET, mallPageParameters(pageNumber, imageHeight, imageWidth),
       RKDataHelper::pageBlock(&RKOnlineCommodityModelWrapper::content, "content", "goods page", std::move(sucessedBlock),
                     failedBlock),
       failedBlock);
}

void RKDataHelper_ShopMall::userGetOnlineCommodityDetailWithId(const std::string& commodityId, int imageHeight,
                                                               int imageWidth, Success sucessedBlock,
                                                               Failure failedBlock) {
  sendForItem("/v2/api/commodity/online/%@", commodityId, imageHeight, imageWidth, std::move(sucessedBlock),
              std::move(failedBlock));
}

void RKDataHelper_ShopMall::shopPostOnlineCommodityWithData(const Json& data, Success sucessedBlock,
                                                            Failure failedBlock) {
  RKHTTPClient::shareInstance().httpJSONParaRequest(RKDataHelper::urlWith(Area::api, "/v2/api/commodity/online/launch"),
                                                    data, RKDataHelper::POST, true, std::move(sucessedBlock),
                                                    std::move(failedBlock));
}

void RKDataHelper_ShopMall::shopGetOnlineCommodityWithShopId(const std::string& shopId, int PageNumber, int imageHeight,
                                                             int imageWidth, GoodsListSuccess sucessedBlock,
                                                             Failure failedBlock) {
  Json parameters = mallPageParameters(PageNumber, imageHeight, imageWidth);
  // mallPageParameters returns a new object on each call, so the extra key stays within this
  // request. Without it this would be the list of all shops' goods.
  parameters["shopId"] = shopId;
  send("/v2/api/commodity/online", RKDataHelper::GET, parameters,
       RKDataHelper::pageBlock(&RKOnlineCommodityModelWrapper::content, "content", "goods page", std::move(sucessedBlock),
                     failedBlock),
       failedBlock);
}
