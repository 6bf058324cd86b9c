#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The first row of an ad's table: the ad's head picture with its title and shop name over it.
class GEBAdDetailsHeadCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "GEBAdDetailsHeadCell";
  static constexpr const char* kPlaceholder = "ph_addetail";

  GEBAdDetailsHeadCell();

  // The picture comes through the image cache over the placeholder; a downloaded one fades in
  // over 0.4 seconds, one from the cache shows at once.
  void setCellWithTitle(const std::string& title, const std::string& shopName, const std::string& headImg);

  const std::shared_ptr<ui::ImageView>& headImgView() const { return headImgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Button>& distanceBtn() const { return distanceBtn_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> headImgView_;
  std::shared_ptr<ui::View> shade_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Button> distanceBtn_;
};
