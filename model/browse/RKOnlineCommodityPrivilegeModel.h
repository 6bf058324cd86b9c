#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// The shop privilege attached to an online goods item; carried, not shown.
class RKOnlineCommodityPrivilegeModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> privilegeName;
  std::optional<std::string> preferentialPolicy;
  std::optional<std::string> preferentialContentType;
  std::optional<std::string> expirationDescp;

 protected:
  void describe(foundation::RecordFields& f) override;
};
