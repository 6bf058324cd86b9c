#pragma once

#include "model/browse/RKUserRealityShopModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One page of in-shop offers; an absent list reads as empty.
class RKUserRealityShopModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<RKUserRealityShopModel>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
