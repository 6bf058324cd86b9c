/*
 * Wraps the list of an account's devices, so that the reply's "data" object can be read as one
 * record.
 */
#pragma once

#include "model/account/RKPhoneModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The "data" of the device-list reply.
class RKPhoneModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKPhoneModel>>> phones;

 protected:
  void describe(foundation::RecordFields& f) override;
};
