#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <vector>

// The wallet's account summary. Sums and balance are numbers in fen (they may carry tenths of a
// fen); the summaries hold one figure per referral level. A summary list holding anything but
// numbers or numeric texts is treated as absent rather than failing the whole summary.
class RKAccountModel : public foundation::Record {
 public:
  std::optional<double> accumulateBelowSum, accumulateIncomeSum, balance;
  std::optional<double> belowIncomeSum, todayBelowSum, todayIncomeSum;
  std::optional<std::vector<double>> accumulateBelowSummary, accumulateIncomeSummary;
  std::optional<std::vector<double>> todayBelowSummary;
  // Received but not read by the client; kept as it came.
  Json todayIncomeSummary;

 protected:
  void describe(foundation::RecordFields& f) override;
};
