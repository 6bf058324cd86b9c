#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of the store home's online ads: picture, title, period and the answers left.
class RKOnlineAdCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKOnlineAdCell";
  static constexpr double kHeight = 120;

  RKOnlineAdCell();

  // A picture text that is a web address loads with the placeholder "ph_store_ad"; any other
  // names a picture of the app. The count shows as "剩余点击%@次".
  void setCellWithImg(const std::string& img, const std::string& title, const std::string& time,
                      const std::string& count);

  const std::shared_ptr<ui::ImageView>& adImg() const { return adImg_; }
  const std::shared_ptr<ui::Label>& adTitleLab() const { return adTitleLab_; }
  const std::shared_ptr<ui::Label>& adTimeLab() const { return adTimeLab_; }
  const std::shared_ptr<ui::Label>& surplusCountLab() const { return surplusCountLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> adImg_;
  std::shared_ptr<ui::Label> adTitleLab_, adTimeLab_, surplusCountLab_;
};
