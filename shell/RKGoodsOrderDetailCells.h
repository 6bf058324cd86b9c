#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>

#include <memory>
#include <optional>
#include <string>

class RKUserProductOrderPayModel;

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// The rows of a goods order's detail, the consumer's and the shop's. Each fills itself from the
// order as loaded (absent before the first load: empty texts, zero numbers).

// State, creation time, order number, the buyer's message and, once shipped, the time left
// until the receipt is confirmed on its own.
class RKGoodsOrderDetailTopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsOrderDetailTopCell";
  static constexpr double kHeight = 139;
  static constexpr double kShippedHeight = 169;

  RKGoodsOrderDetailTopCell();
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
  // The captions stand beside the values, which carry only what the order says.
  std::shared_ptr<ui::Label> createTimeCaption_, orderNumCaption_, messageCaption_;
  double lastTimeLabHeight_ = 0.01;
};

// The delivery address and, once shipped, the express company and number.
class RKGoodsOrderDetailAddressCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsOrderDetailAddressCell";
  static constexpr double kHeight = 100;
  static constexpr double kExpressHeight = 153;

  RKGoodsOrderDetailAddressCell();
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

// The goods: picture, shop, title, the price paid (coin and cash), the market price and a phone
// button whose action the screen gives (none: the button does nothing).
class RKGoodsOrderDetailCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsOrderDetailCell";
  static constexpr double kHeight = 135;

  RKGoodsOrderDetailCell();
  void setCellWithOrderDetailData(const std::shared_ptr<RKUserProductOrderPayModel>& order);

  const std::shared_ptr<ui::ImageView>& adImageView() const { return adImageView_; }
  const std::shared_ptr<ui::Label>& shopNameLabel() const { return shopNameLabel_; }
  const std::shared_ptr<ui::Label>& adTitleLabel() const { return adTitleLabel_; }
  const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<ui::Label>& marketPriceLabel() const { return marketPriceLabel_; }
  const std::shared_ptr<ui::Button>& phoneBtn() const { return phoneBtn_; }
  void setPhoneBlock(std::function<void()> block) { phoneBlock_ = std::move(block); }
  void clickPhoneBtn();

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> adImageView_;
  std::shared_ptr<ui::Label> shopNameLabel_, adTitleLabel_, priceLabel_, marketPriceLabel_;
  std::shared_ptr<ui::Button> phoneBtn_;
  std::function<void()> phoneBlock_;
};

// A title with an amount.
class RKGoodsOrderDetailCommonCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsOrderDetailCommonCell";
  static constexpr double kHeight = 42;

  RKGoodsOrderDetailCommonCell();
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_, moneyLabel_;
};

// The amount paid and the coin paid.
class RKGoodsOrderDetailMoneyCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsOrderDetailMoneyCell";
  static constexpr double kHeight = 84;

  RKGoodsOrderDetailMoneyCell();
  const std::shared_ptr<ui::Label>& realPayMoneyLabel() const { return realPayMoneyLabel_; }
  const std::shared_ptr<ui::Label>& ovbPayLabel() const { return ovbPayLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> realPayTitle_, ovbPayTitle_, realPayMoneyLabel_, ovbPayLabel_;
};

namespace ui {
class TableView;
struct IndexPath;
}  // namespace ui

// The table both goods-order details show: the header; the address; the goods, the cash
// deduction, the express fee and the amounts paid. `order` may be absent (before the first load).
namespace RKGoodsOrderDetailRows {

void registerCells(ui::TableView& tableView);
int numberOfRows(int section);
// The row's cell, filled; the goods row runs `phoneBlock` from its phone button.
std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath,
                                              const std::shared_ptr<RKUserProductOrderPayModel>& order,
                                              std::function<void()> phoneBlock = nullptr);
double heightForRow(const ui::IndexPath& indexPath, const std::shared_ptr<RKUserProductOrderPayModel>& order);
double heightForHeader(int section);
// The grey gap above a section.
std::shared_ptr<ui::View> viewForHeader();

}  // namespace RKGoodsOrderDetailRows
