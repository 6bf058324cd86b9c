#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One privilege offered on a ready-to-pay go-to-shop order; privilegeType 0 marks the shop
// privilege that the bill applies.
class RKOrderInfoPrivilegesModel : public foundation::Record {
 public:
  std::optional<std::string> privilegeContent, privilegeId, privilegeScript;
  std::optional<std::string> privilegeType;

 protected:
  void describe(foundation::RecordFields& f) override;
};
