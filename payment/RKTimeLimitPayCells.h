#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class RKUserProductOrderDetailModel;
class RKUserTradeAddressModel;

namespace ui {
class ImageView;
class Label;
class TextField;
class View;
}  // namespace ui

// The purchase's delivery address; without one (or without its street) a view over the row
// invites the user to add it.
class RKTimeLimitPayAddressCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKTimeLimitPayAddressCell";
  static constexpr const char* kNoAddressText = "请添加收货地址";

  RKTimeLimitPayAddressCell();
  void setCellWithAddressData(const std::shared_ptr<RKUserTradeAddressModel>& address);

  const std::shared_ptr<ui::View>& noAddressView() const { return noAddressView_; }
  const std::shared_ptr<ui::Label>& addressLab() const { return addressLab_; }
  const std::shared_ptr<ui::Label>& phoneLab() const { return phoneLab_; }
  const std::shared_ptr<ui::Label>& receiverLab() const { return receiverLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> noAddressView_;
  std::shared_ptr<ui::Label> noAddressLabel_, addressLab_, phoneLab_, receiverLab_, arrow_;
};

// The goods being bought: picture, title, price (coin part and money), delivery fee, the message
// to the seller and the total.
class RKTimeLimitPayInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKTimeLimitPayInfoCell";

  RKTimeLimitPayInfoCell();
  // `detail` may be absent (nothing loaded): the prices read 0.00. The message field is left as
  // the user typed it.
  void setCellWithOrderDetail(const std::shared_ptr<RKUserProductOrderDetailModel>& detail);
  // "%@OB+￥%.2f" with a coin part, "￥%.2f" without; money read in single precision.
  static std::string priceText(const std::string& ovbAmount, float money);

  const std::shared_ptr<ui::ImageView>& detialImageView() const { return detialImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<ui::Label>& expressPriceLabel() const { return expressPriceLabel_; }
  const std::shared_ptr<ui::TextField>& leaveMessageTextField() const { return leaveMessageTextField_; }
  const std::shared_ptr<ui::Label>& finalMoneyLabel() const { return finalMoneyLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> detialImageView_;
  std::shared_ptr<ui::Label> titleLabel_, moneyLabel_, expressPriceLabel_, messageTitle_, finalTitle_,
      finalMoneyLabel_;
  std::shared_ptr<ui::TextField> leaveMessageTextField_;
  std::shared_ptr<ui::View> line1_, line2_;
};
