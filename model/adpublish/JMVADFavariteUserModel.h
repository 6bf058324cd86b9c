#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// A consumer who declared interest in an ad; favoriteTime is milliseconds since 1970.
class JMVADFavariteUserModel : public foundation::Record {
 public:
  std::optional<std::string> favoriteTime, head, id, mobileNo, name;

 protected:
  void describe(foundation::RecordFields& f) override;
};
