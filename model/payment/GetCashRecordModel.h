#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One withdrawal of the user; auditStatus "0" under review, "1" done, "2" failed.
class GetCashRecordModel : public foundation::Record {
 public:
  std::optional<std::string> id, realName, totalFee, auditStatus, createTime;

 protected:
  void describe(foundation::RecordFields& f) override;
};
