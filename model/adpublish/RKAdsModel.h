#pragma once

#include "model/adpublish/RKShopModel.h"
#include "model/api/RKCategoryModel.h"
#include "model/api/RKIndustryModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// One of a merchant's own ads, with its targeting, audit and take-down state. Every field is
// optional. Codes: state "1" on line, "2" off line; auditStatus "0" waiting, "2" rejected;
// pullOffType "0" taken down, "1" answers used up, "2" expired; matchSex "" any, "0" men,
// "1" women. matchInterests is a bit set over interest ids; the two dates of the promotion are
// milliseconds since 1970.
class RKAdsModel : public foundation::Record {
 public:
  std::optional<std::string> id, title, descp, image, website, phoneNo, matchRange, matchSex, matchMinAge,
      matchMaxAge, matchSalary, matchInterests, maxVisitNum, address, shopName, startDate, startEndDate,
      endDate, distance, distanceText, imageForList, imageForDetail, interested, favorited, longitude,
      latitude;
  std::shared_ptr<RKShopModel> shop;
  std::shared_ptr<RKIndustryModel> industry;
  std::shared_ptr<RKCategoryModel> category;
  std::optional<std::string> maxInterestNum, interestedNum, pullOffType, state, auditStatus, auditDescp,
      auditTime, promotionEndDate, promotionStartDate;
  // 0 the default template, 1 the large-picture template.
  std::optional<int> type;

 protected:
  void describe(foundation::RecordFields& f) override;
};
