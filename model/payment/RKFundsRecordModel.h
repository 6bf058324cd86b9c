#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One money movement of the user as the trading records show it.
class RKFundsDatasModel : public foundation::Record {
 public:
  std::optional<std::string> monthText, dateText, title, icon, fund;

 protected:
  void describe(foundation::RecordFields& f) override;
};

// The movements of one month.
class RKFundsRecordModel : public foundation::Record {
 public:
  std::optional<std::string> monthText;
  std::optional<std::vector<std::shared_ptr<RKFundsDatasModel>>> fundsDatas;

 protected:
  void describe(foundation::RecordFields& f) override;
};

// The trading records reply: its months.
class RKFundsRecordModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKFundsRecordModel>>> funds;

 protected:
  void describe(foundation::RecordFields& f) override;
};
