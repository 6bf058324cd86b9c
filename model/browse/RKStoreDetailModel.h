#pragma once

#include "model/api/RKDistrictModel.h"
#include "model/api/RKIndustryModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// A shop as a consumer sees its profile: what it is, where it is, and whether the consumer follows
// it ("favorited": "1" or "0").
class RKStoreDetailModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> logo;
  std::optional<std::string> phoneNo;
  std::optional<std::string> registNo;
  std::optional<std::string> artificialPerson1;
  std::optional<std::string> artificialPerson2;
  std::optional<std::string> businessLicense;
  std::optional<std::string> longitude;
  std::optional<std::string> address;
  std::optional<std::string> latitude;
  std::optional<std::string> proposerName;
  std::optional<std::string> proposerPhone;
  std::optional<std::string> favorited;
  std::optional<std::string> favoritedNum;
  std::optional<std::string> advertisingCount;
  std::shared_ptr<RKIndustryModel> industry;
  std::shared_ptr<RKDistrictModel> district;

  // "favorited" read as a boolean: absent is false.
  bool isFavorited() const;

 protected:
  void describe(foundation::RecordFields& f) override;
};
