#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class RKUserProductOrderPayModel;

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// The rows of the shop's goods-order detail. Each fills itself from the order as loaded (absent
// before the first load: empty texts, zero numbers).

// State, creation time, order number, the buyer's message and, once shipped, the time left
// until the receipt is confirmed on its own.
class RKShopGoodsOrderDetailTopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopGoodsOrderDetailTopCell";
  static constexpr double kHeight = 139;
  static constexpr double kShippedHeight = 169;

  RKShopGoodsOrderDetailTopCell();
  void setCellWithOrderDetailData(const std::shared_ptr<RKUserProductOrderPayModel>& order);
  // The countdown for `remaining` seconds; absent at one minute or less.
  static std::optional<std::string> countdownText(double remaining);

  const std::shared_ptr<ui::Label>& orderStatusLabel() const { return orderStatusLabel_; }
  const std::shared_ptr<ui::Label>& orderCreatTimeLabel() const { return orderCreatTimeLabel_; }
  const std::shared_ptr<ui::Label>& orderNumLabel() const { return orderNumLabel_; }
  const std::shared_ptr<ui::Label>& leaveMessageLabel() const { return leaveMessageLabel_; }
  const std::shared_ptr<ui::Label>& surplusTimeLabel() const { return surplusTimeLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> statusBar_;
  std::shared_ptr<ui::Label> orderStatusLabel_, orderCreatTimeLabel_, orderNumLabel_, leaveMessageLabel_,
      surplusTimeLabel_;
  double lastTimeLabHeight_ = 0.01;
};

// The delivery address and, once shipped, the express company and number.
class RKShopGoodsOrderDetailAddressCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopGoodsOrderDetailAddressCell";
  static constexpr double kHeight = 100;
  static constexpr double kExpressHeight = 153;

  RKShopGoodsOrderDetailAddressCell();
  void setCellWithOrderDetailData(const std::shared_ptr<RKUserProductOrderPayModel>& order);

  const std::shared_ptr<ui::Label>& recevierLabel() const { return recevierLabel_; }
  const std::shared_ptr<ui::Label>& addressLabel() const { return addressLabel_; }
  const std::shared_ptr<ui::Label>& phoneLabel() const { return phoneLabel_; }
  const std::shared_ptr<ui::Label>& expressCompanyLabel() const { return expressCompanyLabel_; }
  const std::shared_ptr<ui::Label>& expressNoLabel() const { return expressNoLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> recevierLabel_, addressLabel_, phoneLabel_, expressCompanyLabel_, expressNoLabel_;
  std::shared_ptr<ui::View> line_;
};

// The goods: picture, shop, title, the price paid (coin and cash) and the market price.
class RKShopGoodsOrderDetailGoodsCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopGoodsOrderDetailGoodsCell";
  static constexpr double kHeight = 135;

  RKShopGoodsOrderDetailGoodsCell();
  void setCellWithOrderDetailData(const std::shared_ptr<RKUserProductOrderPayModel>& order);

  const std::shared_ptr<ui::ImageView>& adImageView() const { return adImageView_; }
  const std::shared_ptr<ui::Label>& shopNameLabel() const { return shopNameLabel_; }
  const std::shared_ptr<ui::Label>& adTitleLabel() const { return adTitleLabel_; }
  const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<ui::Label>& marketPriceLabel() const { return marketPriceLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> adImageView_;
  std::shared_ptr<ui::Label> shopNameLabel_, adTitleLabel_, priceLabel_, marketPriceLabel_;
};

// A title with an amount.
class RKShopGoodsOrderDetailCommonCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopGoodsOrderDetailCommonCell";
  static constexpr double kHeight = 42;

  RKShopGoodsOrderDetailCommonCell();
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_, moneyLabel_;
};

// The amount paid and the coin paid.
class RKShopGoodsOrderDetailMoneyCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopGoodsOrderDetailMoneyCell";
  static constexpr double kHeight = 84;

  RKShopGoodsOrderDetailMoneyCell();
  const std::shared_ptr<ui::Label>& realPayMoneyLabel() const { return realPayMoneyLabel_; }
  const std::shared_ptr<ui::Label>& ovbPayLabel() const { return ovbPayLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> realPayTitle_, ovbPayTitle_, realPayMoneyLabel_, ovbPayLabel_;
};
