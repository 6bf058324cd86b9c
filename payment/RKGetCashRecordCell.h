#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class GetCashRecordModel;
class RKPaymentModel;

// A row of the withdrawal and deposit records: the name, the amount, the day ("MM-dd") and the
// state in words, red when it failed. Rows are 66 points high.
class RKGetCashRecordCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGetCashRecordCell";
  static constexpr const char* kFailedColor = "#e3383e";
  static constexpr const char* kNormalColor = "#757575";

  RKGetCashRecordCell();

  // A withdrawal: the holder's name, "- %@元" with the amount, the state of "auditStatus" ("0"
  // "审核中", "1" "提现成功", "2" "提现失败,"; nothing for another value).
  void setGetCashRecordModel(const GetCashRecordModel& model);
  // The withdrawal state's text; empty for an unknown state.
  static std::string getCashStatus(const std::optional<std::string>& auditStatus);
  // A deposit: title, "+ %@元" with the amount, the state of `status` (0 "待支付", 1 "充值成功",
  // 2 "充值失败"; nothing for another value).
  void setPaymentModel(const RKPaymentModel& model);
  // The deposit state's text; empty for an unknown state.
  static std::string paymentStatus(const std::optional<int>& status);

  const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
  const std::shared_ptr<ui::Label>& timeLab() const { return timeLab_; }
  const std::shared_ptr<ui::Label>& resultLab() const { return resultLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> nameLab_, moneyLab_, timeLab_, resultLab_;
};
