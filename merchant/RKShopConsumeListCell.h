#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class RKShopOrderModel;

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// A consumed order of the shop: order number and time, the ad the consumer came through, the
// consumer's phone, the state as the service words it and the amount paid.
class RKShopConsumeListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopConsumeListCell";
  static constexpr double kHeight = 177;

  RKShopConsumeListCell();
  void setCellWithModel(const RKShopOrderModel& model);

  const std::shared_ptr<ui::Label>& orderNumLab() const { return orderNumLab_; }
  const std::shared_ptr<ui::Label>& timeLab() const { return timeLab_; }
  const std::shared_ptr<ui::ImageView>& shopImgView() const { return shopImgView_; }
  const std::shared_ptr<ui::Label>& shopDetaiLab() const { return shopDetaiLab_; }
  const std::shared_ptr<ui::Label>& phoneLab() const { return phoneLab_; }
  const std::shared_ptr<ui::Label>& resultLab() const { return resultLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> orderNumLab_, timeLab_, shopDetaiLab_, phoneLab_, resultLab_, moneyLab_;
  std::shared_ptr<ui::ImageView> shopImgView_;
  std::shared_ptr<ui::View> topLine_, lineImgView_;
};
