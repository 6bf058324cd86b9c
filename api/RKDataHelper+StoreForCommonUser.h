#pragma once

#include "api/RKHTTPClient.h"
#include "model/browse/RKShopsModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The shops a consumer follows, and one shop's info. A list "data" that cannot be read reaches the
// failure block with no text.
class RKDataHelper_StoreForCommonUser {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;
  using ShopListSuccess = std::function<void(const std::vector<std::shared_ptr<RKShopsModel>>& shops)>;

  // Follow and unfollow: the shop id travels only in the path.
  void putStoreFavoriteWithID(const std::string& shopId, Success sucessedBlock, Failure failedBlock);
  void deleteStoreFavoriteWithID(const std::string& shopId, Success sucessedBlock, Failure failedBlock);
  void getStoreFavoriteWithPageNumber(int pageNumber, ShopListSuccess sucessedBlock, Failure failedBlock);
  // Passes "data" (the shop profile reads a store detail from it).
  void getStoreInfoForCommonUserWithId(const std::string& shopId, Success SucessedBlock, Failure failedBlock);

 protected:
  RKDataHelper_StoreForCommonUser() = default;
  ~RKDataHelper_StoreForCommonUser() = default;
};
