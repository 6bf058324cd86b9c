#pragma once

#include "model/api/RKCategoryModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// A list of ad categories.
class RKCategoryModelWrapper : public foundation::Record {
 public:
  // Required: a stored list without it gives no wrapper.
  std::vector<std::shared_ptr<RKCategoryModel>> categorys;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("categorys", categorys, foundation::Required);
  }
};
