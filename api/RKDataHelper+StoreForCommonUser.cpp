/*
 * Follows and unfollows shops, lists the followed ones and fetches one shop's info, all with
 * signed requests. Following and unfollowing differ only in the HTTP method, so both go through
 * sendFollow. The list is read into models by pageBlock, while the other calls give the caller
 * "data" as it comes.
 */
#include "api/RKDataHelper+StoreForCommonUser.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "model/browse/RKShopsModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

// Follow (PUT) and unfollow (DELETE): the shop id travels only in the path.
void sendFollow(unsigned mode, const std::string& shopId, RKHTTPClient::Success success,
                RKHTTPClient::Failure failure) {
  static constexpr const char* kPath = "/v2/api/shops/favorited/%@";
  auto url = RKDataHelper::urlWithValues(Area::shop, kPath, {shopId});
  // Without a usable shop id neither PUT nor DELETE is sent; the failure block is told instead.
  if (!url) return RKDataHelper::refuse(kPath, failure);
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, mode, true, std::move(success), std::move(failure));
}

}  // namespace

void RKDataHelper_StoreForCommonUser::putStoreFavoriteWithID(const std::string& shopId, Success sucessedBlock,
                                                             Failure failedBlock) {
  sendFollow(RKDataHelper::PUT, shopId, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreForCommonUser::deleteStoreFavoriteWithID(const std::string& shopId, Success sucessedBlock,
                                                                Failure failedBlock) {
  sendFollow(RKDataHelper::DELETE, shopId, std::move(sucessedBlock), std::move(failedBlock));
}

void RKDataHelper_StoreForCommonUser::getStoreFavoriteWithPageNumber(int pageNumber, ShopListSuccess sucessedBlock,
                                                                     Failure failedBlock) {
  // The same path as follow and unfollow but without an id, which makes it the list. Page size is
  // fixed at 10.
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
  static constexpr const char* kPath = "/v2/api/shops/%@";
  // Unlike the calls for followed shops, this one goes to the api area, so the two areas are not
  // interchangeable here.
  auto url = RKDataHelper::urlWithValues(Area::api, kPath, {shopId});
  if (!url) return RKDataHelper::refuse(kPath, failedBlock);
  RKHTTPClient::shareInstance().httpRequest(*url, nullptr, RKDataHelper::GET, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}
