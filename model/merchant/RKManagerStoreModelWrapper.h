#pragma once

#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The "data" of the managed-shops reply: the shops the signed-in user manages.
class RKManagerStoreModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKManagerStoreModel>>> shops;

 protected:
  void describe(foundation::RecordFields& f) override;
};
