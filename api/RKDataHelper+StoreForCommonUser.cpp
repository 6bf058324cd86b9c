#include "api/RKDataHelper+StoreForCommonUser.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/browse/RKShopsModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

}  // namespace

void RKDataHelper_StoreForCommonUser::putStoreFavoriteWithID(const std::string& shopId, Success sucessedBlock,
                                                             Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::shop, RKDataHelper::pathWith("/v2/api/shops/favorited/%@", {shopId}));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::PUT, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_StoreForCommonUser::deleteStoreFavoriteWithID(const std::string& shopId, Success sucessedBlock,
                                                                Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::shop, RKDataHelper::pathWith("/v2/api/shops/favorited/%@", {shopId}));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::DELETE, true, std::move(sucessedBlock),
                                            std::move(failedBlock));
}

void RKDataHelper_StoreForCommonUser::getStoreFavoriteWithPageNumber(int pageNumber, ShopListSuccess sucessedBlock,
                                                                     Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::shop, "/v2/api/shops/favorited");
  Json parameters = {{"pageNumber", pageNumber}, {"pageSize", 10}};
  RKHTTPClient::shareInstance().httpRequest(
      url, parameters, RKDataHelper::GET, true,
      RKDataHelper::pageBlock(&RKShopsModelWrapper::content, "content", "page of followed shops", std::move(sucessedBlock),
                    failedBlock),
      failedBlock);
}

void RKDataHelper_StoreForCommonUser::getStoreInfoForCommonUserWithId(const std::string& shopId, Success SucessedBlock,
                                                                      Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::api, RKDataHelper::pathWith("/v2/api/shops/%@", {shopId}));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}
