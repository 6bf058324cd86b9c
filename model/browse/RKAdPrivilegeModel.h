#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One privilege a shop grants the consumers of an ad (its own or one paid in the product's coin).
class RKAdPrivilegeModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> privilegeName;
  std::optional<std::string> preferentialPolicy;
  std::optional<std::string> expirationDescp;

 protected:
  void describe(foundation::RecordFields& f) override;
};
