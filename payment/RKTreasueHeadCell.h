#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>

// The wallet's red header: today's income, all income and the withdrawable balance, each written
// by the wallet's amount rule. 202 points high.
class RKTreasueHeadCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKTreasueHeadCell";

  RKTreasueHeadCell();

  // Amounts in fen; absent ones show 0.000.
  void setCellWithTodayMoney(std::optional<double> todayMoney, std::optional<double> totalIncome,
                             std::optional<double> usableMoney);

  // The link to the trading records.
  void setRecordsAction(std::function<void()> action) { recordsAction_ = std::move(action); }
  static constexpr const char* kRecordsTitle = "交易记录 >";

  const std::shared_ptr<ui::Label>& todayMoney() const { return todayMoney_; }
  const std::shared_ptr<ui::Label>& totalIncome() const { return totalIncome_; }
  const std::shared_ptr<ui::Label>& usableMoney() const { return usableMoney_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> todayTitle_, totalTitle_, usableTitle_;
  std::shared_ptr<ui::Label> todayMoney_, totalIncome_, usableMoney_;
  std::shared_ptr<ui::Button> recordsBtn_;
  std::function<void()> recordsAction_;
};
