#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One of the account's common devices, as the service recorded it at log-in.
class RKPhoneModel : public foundation::Record {
 public:
  std::optional<std::string> phoneModel;
  std::optional<std::string> phoneOs;

 protected:
  void describe(foundation::RecordFields& f) override;
};
