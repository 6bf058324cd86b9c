#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// A privilege applied to a paid bill and the amount it took off.
class RKUserPrivilegeInfos : public foundation::Record {
 public:
  std::optional<std::string> privilegeContent, privilegeDiscount;

 protected:
  void describe(foundation::RecordFields& f) override;
};
