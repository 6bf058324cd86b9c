#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// A delivery address. The address screen sends it with every field under its own name; an address
// that the service has not saved yet has no id, and none is sent.
class RKUserTradeAddressModel : public foundation::Record {
 public:
  std::optional<std::string> detailAddress, district, mobileNo, postcode, receiverName;
  std::optional<std::string> id;

 protected:
  void describe(foundation::RecordFields& f) override;
};
