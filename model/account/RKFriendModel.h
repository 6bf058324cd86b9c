#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One user who registered with the logged-in user as referrer. The list shows head, name,
// mobileNo and firstLoginTime (milliseconds since 1970, as text); the rest is carried.
class RKFriendModel : public foundation::Record {
 public:
  std::optional<std::string> totalSpending, totalFund, availableFund, frozenFund, income, name,
      id, mobileNo, registerTime, firstLoginTime, sex, token, head, level, score, donation,
      directIncome, indirectIncome1, indirectIncome2, indirectIncome3, indirectIncome4,
      indirectIncome5, indirectIncome6, belowAmount1, belowAmount2, belowAmount3, belowAmount4,
      belowAmount5, belowAmount6, type, recommendeCode;

 protected:
  void describe(foundation::RecordFields& f) override;
};
