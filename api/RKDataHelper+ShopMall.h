#pragma once

#include "api/RKHTTPClient.h"
#include "model/browse/RKOnlineCommodityModel.h"
#include "model/browse/RKUserRealityShopModel.h"
#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The shop mall: in-shop offers ("o2o") and online goods, their lists and details, and a
// merchant's launch of a new offer or new goods. A list "data" that cannot be read reaches the
// failure block with no text.
class RKDataHelper_ShopMall {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;
  using OfferListSuccess = std::function<void(const std::vector<std::shared_ptr<RKUserRealityShopModel>>& offers)>;
  using GoodsListSuccess = std::function<void(const std::vector<std::shared_ptr<RKOnlineCommodityModel>>& goods)>;

  void userGetOTOCommodityWithPageNumber(int pageNumber, int imageHeight, int imageWidth,
                                         OfferListSuccess sucessedBlock, Failure failedBlock);
  // Passes "data" (an offer, read by the offer detail).
  void userGetOTOCommodityDetailWithId(const std::string& commodityId, int imageHeight, int imageWidth,
                                       Success sucessedBlock, Failure failedBlock);
  // `data` is the offer release record's dictionary; it is the JSON body as it is.
  void shopPostOTOCommodityWithData(const Json& data, Success sucessedBlock, Failure failedBlock);
  void userGetOnlineCommodityWithPageNumber(int pageNumber, int imageHeight, int imageWidth,
                                            GoodsListSuccess sucessedBlock, Failure failedBlock);
  // Passes "data" (a goods item, read by the goods detail).
  void userGetOnlineCommodityDetailWithId(const std::string& commodityId, int imageHeight, int imageWidth,
                                          Success sucessedBlock, Failure failedBlock);
  // `data` is the goods release record's dictionary; it is the JSON body as it is.
  void shopPostOnlineCommodityWithData(const Json& data, Success sucessedBlock, Failure failedBlock);
  // One shop's goods: the consumer's goods list narrowed by "shopId".
  void shopGetOnlineCommodityWithShopId(const std::string& shopId, int PageNumber, int imageHeight, int imageWidth,
                                        GoodsListSuccess sucessedBlock, Failure failedBlock);

 protected:
  RKDataHelper_ShopMall() = default;
  ~RKDataHelper_ShopMall() = default;
};
