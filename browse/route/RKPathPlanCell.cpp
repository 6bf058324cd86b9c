/*
 * Builds a step row's four views once and refills them for each step. Each fill sets both texts,
 * the icon and the mark's visibility, so a reused cell keeps nothing of its former row. Positions
 * are fixed; only the labels' width follows the row.
 */
#include "browse/route/RKPathPlanCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

RKPathPlanCell::RKPathPlanCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  directionImg_ = std::make_shared<ui::ImageView>();
  directionImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  pointImg_ = std::make_shared<ui::ImageView>(ui::Image::named("ic_step_dots"));
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::boldSystemFontOfSize(15));
  titleLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
  subTitleLab_ = std::make_shared<ui::Label>();
  subTitleLab_->setFont(ui::Font::systemFontOfSize(13));
  subTitleLab_->setTextColor(ui::Color::rgb255(136, 136, 136));
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{directionImg_, pointImg_, titleLab_,
                                                                           subTitleLab_}) {
    contentView()->addSubview(view);
  }
}

void RKPathPlanCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().width();
  directionImg_->setFrame({15, 16, 24, 24});
  // Centred under the icon: 25 + 2 and 15 + 12 both give 27.
  pointImg_->setFrame({25, 44, 4, 24});
  // 67 is the 52 on the left plus 15 kept free on the right.
  titleLab_->setFrame({52, 14, width - 67, 22});
  subTitleLab_->setFrame({52, 40, width - 67, 18});
}

void RKPathPlanCell::setTitle(const std::string& title, const std::string& subTitle, const ui::Image& directionImg) {
  titleLab_->setText(title);
  subTitleLab_->setText(subTitle);
  directionImg_->setImage(directionImg);
  // Set both ways, since a reused cell may still have it hidden.
  pointImg_->setHidden(title.find("终点") != std::string::npos);
}
