/*
 * Draws one ad row from views made once in the constructor. setCellWithImg() then swaps only their
 * contents, and layoutSubviews() places them again from the current width, so a cell can be
 * refilled without being rebuilt.
 */
#include "merchant/RKOnlineAdCell.h"

#include "merchant/RKStoreCellImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

RKOnlineAdCell::RKOnlineAdCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  adImg_ = std::make_shared<ui::ImageView>();
  adImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // An aspect fill can reach past the frame on one axis; clipping keeps the overflow off the texts
  // beside it.
  adImg_->setClipsToBounds(true);
  adImg_->setBackgroundColor(ui::Color::white(0.93));
  contentView()->addSubview(adImg_);
  adTitleLab_ = std::make_shared<ui::Label>();
  adTitleLab_->setFont(ui::Font::systemFontOfSize(16));
  adTitleLab_->setTextColor(HexString::colorWithHexString("#333333"));
  contentView()->addSubview(adTitleLab_);
  adTimeLab_ = std::make_shared<ui::Label>();
  adTimeLab_->setFont(ui::Font::systemFontOfSize(13));
  adTimeLab_->setTextColor(HexString::colorWithHexString("#999999"));
  contentView()->addSubview(adTimeLab_);
  surplusCountLab_ = std::make_shared<ui::Label>();
  surplusCountLab_->setFont(ui::Font::systemFontOfSize(13));
  surplusCountLab_->setTextColor(HexString::colorWithHexString("#e3383e"));
  contentView()->addSubview(surplusCountLab_);
}

void RKOnlineAdCell::setCellWithImg(const std::string& img, const std::string& title, const std::string& time,
                                    const std::string& count) {
  RKStoreCellImages::show(adImg_, img, "ph_store_ad");
  adTitleLab_->setText(title);
  adTimeLab_->setText(time);
  surplusCountLab_->setText("剩余点击" + count + "次");
}

void RKOnlineAdCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double width = bounds().width();
  // The picture ends at 15 + 120 = 135, and the texts start 12 further on at 147. Taking 162 off
  // the width leaves 15 free at the right: 375 wide gives texts of 213, ending at 360. Top margin,
  // picture and bottom margin, 15 + 90 + 15, add up to kHeight.
  adImg_->setFrame({{15, 15}, {120, 90}});
  adTitleLab_->setFrame({{147, 18}, {width - 162, 22}});
  adTimeLab_->setFrame({{147, 50}, {width - 162, 18}});
  surplusCountLab_->setFrame({{147, 80}, {width - 162, 18}});
}
