#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// A shop registration as the two registration steps fill it. Every field is required, so a
// field the steps left unset still goes out (as null in the dictionary form).
class RKShopsRegisterModel : public foundation::Record {
 public:
  std::optional<std::string> name, logo, industry, phoneNo, registNo, artificialPerson1,
      artificialPerson2, businessLicense, district, address, shopLongitude, shopLatitude,
      proposer, proposerName, proposerPhone, recommendPhoneNo;

 protected:
  void describe(foundation::RecordFields& f) override;
};
