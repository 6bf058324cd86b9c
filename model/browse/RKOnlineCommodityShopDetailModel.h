/*
 * Holds the selling shop as optional texts that can be unset independently of each other.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// The shop that sells an online goods item.
class RKOnlineCommodityShopDetailModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> phoneNo;
  std::optional<std::string> address;
  std::optional<std::string> industryId;
  // Text, as is longitude; both must be present and converted before any distance is worked out.
  std::optional<std::string> latitude;
  std::optional<std::string> longitude;
  std::optional<std::string> logo;

 protected:
  void describe(foundation::RecordFields& f) override;
};
