#pragma once

#include "model/browse/RKBannerModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The banners of a district, in carousel order; an absent list reads as empty.
class RKBannerDataWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<RKBannerModel>> bannerItems;

 protected:
  void describe(foundation::RecordFields& f) override;
};
