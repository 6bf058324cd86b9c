#pragma once

#include "api/RKHTTPClient.h"
#include "model/browse/RKAdListModelWrapper.h"
#include "model/browse/RKAdModel.h"
#include "model/browse/RKBannerDataWrapper.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The district's ad feed, one ad, answering and liking ads, a shop's selected ads and the banners.
// A "data" that cannot be read into the call's record or page reaches the failure block with no
// text, so a screen never takes a broken reply for an empty page.
class RKDataHelper_RKHomePage {
 public:
  using Failure = RKHTTPClient::Failure;
  using AdListSuccess = std::function<void(const std::vector<std::shared_ptr<RKAdListModel>>& ads)>;
  using AdListPageSuccess = std::function<void(const std::shared_ptr<RKAdListModelWrapper>& page)>;
  using AdSuccess = std::function<void(const std::shared_ptr<RKAdModel>& ad)>;
  using BannerSuccess = std::function<void(const std::vector<std::shared_ptr<RKBannerModel>>& banners)>;

  // One page (10 ads) of the district's feed; no category or industry goes out as empty text.
  void getAdWithDistrictCity(long long districtCity, const std::optional<std::string>& category,
                             const std::optional<std::string>& industry, int imageHeight, int imageWidth,
                             bool orderByDistance, bool personalizedMatching, int pageNumber,
                             AdListSuccess sucessedBlock, Failure failedBlock);
  void getAdDetailWithAdId(const std::string& adId, int imageHeight, int imageWidth, AdSuccess sucessedBlock,
                           Failure failedBlock);
  // The consumer's answer to an ad's question; "data" carries the "income" earned.
  void postAdCommentWithAdvertisingId(const std::string& advertisingId, int interest,
                                      RKHTTPClient::Success sucessedBlock, Failure failedBlock);
  void postAdFavoriteWithAdvertisingId(const std::string& advertisingId, RKHTTPClient::Success sucessedBlock,
                                       Failure failedBlock);
  // Takes back the likes of every ad given.
  void deleteAdFavoriteWithAdvertisingId(const std::vector<std::string>& advertisingIds,
                                         RKHTTPClient::Success sucessedBlock, Failure failedBlock);
  // A shop's ads: the whole page, whose `total` counts all of them.
  void getSelectShopAdWithShopId(const std::string& shopId, int imageHeight, int imageWidth, int pageNumber,
                                 AdListPageSuccess sucessedBlock, Failure failedBlock);
  void getBannersWithDistrictId(const std::string& districtId, BannerSuccess SucessedBlock, Failure failedBlock);

 protected:
  RKDataHelper_RKHomePage() = default;
  ~RKDataHelper_RKHomePage() = default;
};
