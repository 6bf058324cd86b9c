#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>
#include <vector>

// A merchant's new time-limited in-shop offer; its dictionary is the body of the offer launch.
// The two dates are "yyyy-MM-dd" texts. Unset optional fields stay out of the body; the
// required ones go out as null until set.
class RKShopActivityReleaseModel : public foundation::Record {
 public:
  std::optional<std::string> descp;
  std::optional<std::string> endDate;
  std::optional<std::string> shopId;
  std::optional<std::string> startDate;
  std::optional<std::string> stock;
  std::optional<std::string> title;
  std::optional<std::vector<std::string>> images;
  std::optional<bool> isSelectedPrivilege;

 protected:
  void describe(foundation::RecordFields& f) override;
};
