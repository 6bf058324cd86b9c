#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>
#include <vector>

// The ad being published, filled in turn by the publishing screens and sent whole. Every field is
// required, so each of the nineteen keys is sent, null where a field holds nothing (the preId of a
// new ad). The screens keep the four dates as "yyyy.MM.dd"; the release call sends them as
// "yyyy-MM-dd".
class RKAdReleaseModel : public foundation::Record {
 public:
  std::optional<std::string> shopId, image, title, descp, startDate, endDate;
  std::optional<std::string> promotionStartDate, promotionEndDate, matchRange;
  std::optional<std::string> maxInterestNum, matchSex, matchMinAge, matchMaxAge;
  std::optional<std::string> matchSalary;
  std::optional<std::vector<std::string>> matchInterests;
  std::optional<std::string> preId;
  std::optional<int> type;
  std::optional<bool> isSelectedPrivilege;
  std::optional<bool> isSelectedOvbPrivilege;

 protected:
  void describe(foundation::RecordFields& f) override;
};
