#pragma once

#include "model/browse/RKOnlineCommodityModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One page of online goods; an absent list reads as empty.
class RKOnlineCommodityModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<RKOnlineCommodityModel>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
