/*
 * Holds the shop of an in-shop offer as optional texts that can be unset independently of each
 * other.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// The shop that makes an in-shop offer.
class RKUserRealityShopDetailModel : public foundation::Record {
 public:
  std::optional<std::string> address;
  std::optional<std::string> id;
  std::optional<std::string> industryId;
  // Latitude and longitude are separate texts, so one may be set without the other.
  std::optional<std::string> latitude;
  std::optional<std::string> logo;
  std::optional<std::string> longitude;
  std::optional<std::string> name;
  std::optional<std::string> phoneNo;

 protected:
  void describe(foundation::RecordFields& f) override;
};
