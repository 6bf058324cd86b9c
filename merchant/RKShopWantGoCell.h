#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class RKShopOrderModel;

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

// A consumer who wants to go to the shop: who (picture, name, phone), the state as the service
// words it, the ad, the order number and the time.
class RKShopWantGoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKShopWantGoCell";
  static constexpr double kHeight = 203;

  RKShopWantGoCell();
  void setCellWithModel(const RKShopOrderModel& model);

  const std::shared_ptr<ui::ImageView>& headImgView() const { return headImgView_; }
  const std::shared_ptr<ui::Label>& userName() const { return userName_; }
  const std::shared_ptr<ui::Label>& userPhoneLab() const { return userPhoneLab_; }
  const std::shared_ptr<ui::Label>& resultLab() const { return resultLab_; }
  const std::shared_ptr<ui::ImageView>& shopIconImgView() const { return shopIconImgView_; }
  const std::shared_ptr<ui::Label>& shopDetailLab() const { return shopDetailLab_; }
  const std::shared_ptr<ui::Label>& orderNumLab() const { return orderNumLab_; }
  const std::shared_ptr<ui::Label>& timeLab() const { return timeLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> headImgView_, shopIconImgView_;
  std::shared_ptr<ui::Label> userName_, userPhoneLab_, resultLab_, shopDetailLab_, orderNumLab_, timeLab_;
  std::shared_ptr<ui::View> middleLine_, lineImgView_;
};
