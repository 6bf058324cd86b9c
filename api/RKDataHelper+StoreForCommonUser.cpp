#include "api/RKDataHelper+StoreForCommonUser.h"

#include "api/RKDataHelper.h"
#include "api/RKLog.h"
#include "browse/RKShopsModelWrapper.h"

#include <utility>

namespace {

using Area = RKDataHelper::Area;

// The page's list, or the failure block without text when "data" is no readable page. A list the
// service sent that cannot be read makes the page unreadable too: passed on as an empty list it
// would end the screen's list without a word.
template <class W, class T>
RKHTTPClient::Success pageOrFailure(std::vector<std::shared_ptr<T>> W::*list, const char* key, const char* what,
                                    std::function<void(const std::vector<std::shared_ptr<T>>&)> success,
                                    RKHTTPClient::Failure failure) {
  return [=](const Json& data) {
    std::string reason;
    auto page = foundation::Record::fromJson<W>(data, &reason);
    if (page) {
      auto sent = data.find(key);
      if (sent != data.end() && !sent->is_null() && (!sent->is_array() || sent->size() != ((*page).*list).size())) {
        page = nullptr;
        reason = std::string(key) + ": a list that cannot be read";
      }
    }
    if (!page) {
      RKLog::write(std::string("reply without a readable ") + what + ": " + reason);
      if (failure) failure(std::nullopt);
      return;
    }
    if (success) success((*page).*list);
  };
}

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
      pageOrFailure(&RKShopsModelWrapper::content, "content", "page of followed shops", std::move(sucessedBlock),
                    failedBlock),
      failedBlock);
}

void RKDataHelper_StoreForCommonUser::getStoreInfoForCommonUserWithId(const std::string& shopId, Success SucessedBlock,
                                                                      Failure failedBlock) {
  std::string url = RKDataHelper::urlWith(Area::api, RKDataHelper::pathWith("/v2/api/shops/%@", {shopId}));
  RKHTTPClient::shareInstance().httpRequest(url, nullptr, RKDataHelper::GET, true, std::move(SucessedBlock),
                                            std::move(failedBlock));
}
