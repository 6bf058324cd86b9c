#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

class RKShopProductOrderListModel;

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// A goods order of the shop: order number, time, goods picture and title, price and state. The
// send-out button lies in the lower part, which only the taller rows of orders waiting for
// delivery show.
class RKShopGoodsOrderCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopGoodsOrderCell";
  static constexpr double kHeight = 164;
  static constexpr double kSendOutHeight = 208;
  static constexpr const char* kSendOutTitle = "发货";

  RKShopGoodsOrderCell();
  void setCellWithShopProductOrder(const RKShopProductOrderListModel& order);
  void setSendOutBlock(std::function<void()> block) { sendOutBlock_ = std::move(block); }

  const std::shared_ptr<ui::Label>& orderNum() const { return orderNum_; }
  const std::shared_ptr<ui::Label>& orderCreatTimeLabel() const { return orderCreatTimeLabel_; }
  const std::shared_ptr<ui::Label>& adTitleLabel() const { return adTitleLabel_; }
  const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<ui::Label>& orderStatusLabel() const { return orderStatusLabel_; }
  const std::shared_ptr<ui::ImageView>& adImageView() const { return adImageView_; }
  const std::shared_ptr<ui::Button>& sendOutBtn() const { return sendOutBtn_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> orderNum_, orderCreatTimeLabel_, adTitleLabel_, priceLabel_, orderStatusLabel_;
  std::shared_ptr<ui::ImageView> adImageView_;
  std::shared_ptr<ui::Button> sendOutBtn_;
  std::shared_ptr<ui::View> topLine_, bottomLine_, gap_;
  std::function<void()> sendOutBlock_;
};
