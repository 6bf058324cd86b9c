#pragma once

#include "payment/RKRechargeCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

// The bill's amount row: a boxed field with "￥" before it.
class RKPayableCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKPayableCell";
  static constexpr const char* kTitle = "消费总额";
  static constexpr const char* kHint = "请询问服务员后输入";

  RKPayableCell();

  const std::shared_ptr<ui::TextField>& payableField() const { return payableField_; }
  const std::shared_ptr<ui::View>& payView() const { return payView_; }
  const std::shared_ptr<ui::Label>& yangLab() const { return yangLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::View> payView_;
  std::shared_ptr<ui::Label> yangLab_;
  std::shared_ptr<ui::TextField> payableField_;
  std::shared_ptr<ui::Label> hint_;
};

// A choice of the bill: a title, its detail and a check button whose tap flips it and tells the
// block the new state.
class RKFavourableCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKFavourableCell";

  RKFavourableCell();

  const std::shared_ptr<ui::Label>& favourableTitle() const { return favourableTitle_; }
  const std::shared_ptr<ui::Label>& favourableDetail() const { return favourableDetail_; }
  const std::shared_ptr<ui::Button>& checkBtn() const { return checkBtn_; }
  void setFavourableCellBlock(std::function<void(bool)> block) { favourableCellBlock_ = std::move(block); }
  // Whether the box can be ticked. A fixed box is drawn faint and lets a click through to its
  // row, whose screen tells why the choice is fixed.
  void setCheckEnabled(bool enabled);

  void clickCheckBtn();
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> favourableTitle_;
  std::shared_ptr<ui::Label> favourableDetail_;
  std::shared_ptr<ui::Button> checkBtn_;
  std::function<void(bool)> favourableCellBlock_;
};

// What is left for the payment app, in red.
class RKPayRealCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKPayRealCell";
  static constexpr const char* kTitle = "还需支付";

  RKPayRealCell();

  const std::shared_ptr<ui::Label>& payRealLab() const { return payRealLab_; }
  double topLineHeight() const { return topLineHeight_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> payRealLab_;
  std::shared_ptr<ui::View> topLine_;
  double topLineHeight_ = 0.5;
};

// The way to pay: the payment app, chosen (the same row as the deposit's).
class RKPayTypeCell : public RKRechargeModeCell {
 public:
  static constexpr const char* kIdentifier = "RKPayTypeCell";
  RKPayTypeCell() : RKRechargeModeCell(kIdentifier) {}
};
