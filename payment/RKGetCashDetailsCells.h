#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// The top of a withdrawal or deposit detail: the state and the amount. 142 points high.
class RKGetCashDetailsFirstCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGetCashDetailsFirstCell";

  RKGetCashDetailsFirstCell();

  // A deposit: 0 "待支付", 1 "充值成功" (in "#757575"), 2 "充值失败" in "#e3383e"; another value
  // leaves the text as it was. The amount as "+ %@元".
  void setCellWithStatus(const std::optional<int>& status, const std::optional<std::string>& totalFee);

  const std::shared_ptr<ui::Label>& statusLable() const { return statusLable_; }
  const std::shared_ptr<ui::Label>& amountLable() const { return amountLable_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> statusLable_, amountLable_;
};

// One titled value of a detail. 48 points high.
class RKGetCashDetailsCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGetCashDetailsCell";

  RKGetCashDetailsCell();

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_, detailsLabel_;
};
