#pragma once

#include "model/browse/RKAdListModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One page of an ad list, in the service's order; an absent list reads as empty.
class RKAdListModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<RKAdListModel>> content;
  // Number of ads of the whole list (all pages).
  std::optional<std::string> total;

 protected:
  void describe(foundation::RecordFields& f) override;
};
