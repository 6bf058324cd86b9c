#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>
#include <vector>

// A merchant's new online goods item; its dictionary is the body of the goods launch. Unset
// optional fields stay out of the body; unset "images" goes out as null.
class RKGoodsReleaseModel : public foundation::Record {
 public:
  std::optional<std::string> descp;
  std::optional<std::string> industryId;
  std::optional<std::string> marketPrice;
  std::optional<std::string> advicePrice;
  std::optional<std::string> shopId;
  std::optional<std::string> stock;
  std::optional<std::string> title;
  std::optional<std::vector<std::string>> images;

 protected:
  void describe(foundation::RecordFields& f) override;
};
