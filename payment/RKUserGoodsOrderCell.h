#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

class RKUserProductTradeOrderModel;

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// One of the consumer's goods orders: number and state, the goods with price, total and express
// fee, the time, and a button for what the state allows (cancel a payment under way, confirm the
// receipt of shipped goods).
class RKUserGoodsOrderCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKUserGoodsOrderCell";
  static constexpr double kHeight = 248;
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kReceiptTitle = "收货";
  enum BottomAction { kCancelOrder = 1, kConfirmReceipt = 2 };

  RKUserGoodsOrderCell();
  void setCellWithOrderData(const RKUserProductTradeOrderModel& order);
  // The state's text in the list; empty outside 0 to 7.
  static std::string statusText(long long status);

  void setBottomBtnBlock(std::function<void(int)> block) { bottomBtnBlock_ = std::move(block); }
  void clickPayBtn();

  const std::shared_ptr<ui::Label>& orderNumLabel() const { return orderNumLabel_; }
  const std::shared_ptr<ui::Label>& orderStatusLabel() const { return orderStatusLabel_; }
  const std::shared_ptr<ui::ImageView>& adImageView() const { return adImageView_; }
  const std::shared_ptr<ui::Label>& adTitleLabel() const { return adTitleLabel_; }
  const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<ui::Label>& totalMoneyLabel() const { return totalMoneyLabel_; }
  const std::shared_ptr<ui::Label>& expressFeeLabel() const { return expressFeeLabel_; }
  const std::shared_ptr<ui::Label>& orderCreatTimeLabel() const { return orderCreatTimeLabel_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> orderNumLabel_, orderStatusLabel_, adTitleLabel_, priceLabel_, totalTitle_,
      totalMoneyLabel_, expressFeeLabel_, orderCreatTimeLabel_;
  std::shared_ptr<ui::ImageView> adImageView_;
  std::shared_ptr<ui::Button> payBtn_;
  std::shared_ptr<ui::View> topLine_, bottomLine_, gap_;
  std::function<void(int)> bottomBtnBlock_;
};
