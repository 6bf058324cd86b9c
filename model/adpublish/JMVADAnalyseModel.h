#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One ad of a shop's ad analysis. Dates are milliseconds since 1970 as text; an ad without
// privilegeId carries no privilege.
class JMVADAnalyseModel : public foundation::Record {
 public:
  std::optional<std::string> endDate, favoritedNum, id, image, maxInterestNum;
  std::optional<std::string> preferentialPolicy, privilegeEndTime, privilegeId;
  std::optional<std::string> privilegeStartTime, privilegeType, promotionEndDate;
  std::optional<std::string> promotionStartDate, startDate, title, type;

 protected:
  void describe(foundation::RecordFields& f) override;
};
