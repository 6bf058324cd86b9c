#pragma once

#include "model/adpublish/RKAdsModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <vector>

// One page of a shop's ad list, in the service's order. "ads" is required: a "data" without it
// gives no record.
class RKAdsModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<RKAdsModel>> ads;

 protected:
  void describe(foundation::RecordFields& f) override;
};
