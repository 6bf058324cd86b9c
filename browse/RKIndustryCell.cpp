/*
 * Builds a row from fixed subviews once and places them again at each layout pass, so the panel
 * only fills in the text, its colour and the check mark.
 */
#include "browse/RKIndustryCell.h"

#include "api/Utils.h"

RKIndustryCell::RKIndustryCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(ui::Color::whiteColor());
  iconImg_ = std::make_shared<ui::ImageView>();
  iconImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView()->addSubview(iconImg_);
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  titleLab_->setTextColor(ui::Color::blackColor());
  contentView()->addSubview(titleLab_);
  selectImg_ = std::make_shared<ui::ImageView>(ui::Image::named("check_on_hov"));
  selectImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Hidden until the panel finds that this row's industry is the chosen one.
  selectImg_->setHidden(true);
  contentView()->addSubview(selectImg_);
  line_ = std::make_shared<ui::View>();
  line_->setBackgroundColor(Utils::colorWithHexString("#eeeeee"));
  contentView()->addSubview(line_);
}

void RKIndustryCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  ui::Rect b = contentView()->bounds();
  iconImg_->setFrame({15, (b.height() - 20) / 2, 20, 20});
  // At a width of 320 the title runs from 20 to 260, clear of the check mark at 285 to 305.
  titleLab_->setFrame({20, 0, b.width() - 80, b.height()});
  selectImg_->setFrame({b.width() - 15 - 20, (b.height() - 20) / 2, 20, 20});
  line_->setFrame({15, b.height() - 0.5, b.width() - 15, 0.5});
}
