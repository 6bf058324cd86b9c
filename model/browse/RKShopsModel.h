#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// A shop as a consumer sees it: a followed shop, or the shop of a full ad.
class RKShopsModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> logo;
  std::optional<std::string> industryId;
  std::optional<std::string> address;
  std::optional<std::string> phoneNo;
  std::optional<std::string> latitude;
  std::optional<std::string> longitude;
  std::optional<std::string> lastAuditAdTime;
  std::optional<std::string> advertisingCount;
  std::optional<std::string> artificialPerson1;
  std::optional<std::string> artificialPerson2;
  std::optional<std::string> businessLicense;
  std::optional<std::string> favoritedNum;

 protected:
  void describe(foundation::RecordFields& f) override;
};
