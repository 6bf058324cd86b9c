#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// The shop nested in each of a merchant's ads. Carried, never read; industry and district are
// plain texts here.
class RKShopModel : public foundation::Record {
 public:
  std::optional<std::string> id, name, logo, phoneNo, registNo, artificialPerson1, artificialPerson2,
      businessLicense, longitude, address, industry, district, latitude, proposerName, proposerPhone,
      website, totalSpending, availableFund, frozenFund, totalFund;

 protected:
  void describe(foundation::RecordFields& f) override;
};
