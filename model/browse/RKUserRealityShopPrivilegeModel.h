/*
 * Holds the privilege of an in-shop offer as optional texts.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// The shop privilege that comes with an in-shop offer.
class RKUserRealityShopPrivilegeModel : public foundation::Record {
 public:
  std::optional<std::string> expirationDescp;
  std::optional<std::string> id;
  // Carried as text and not checked against a set of known values in this record.
  std::optional<std::string> preferentialContentType;
  std::optional<std::string> preferentialPolicy;
  std::optional<std::string> privilegeName;

 protected:
  void describe(foundation::RecordFields& f) override;
};
