/*
 * Builds a settings-style row and places its parts by hand. The constructor creates title, dot and
 * detail once, with the last two hidden; setCellWithTitle then chooses what shows, and
 * layoutSubviews computes the frames. Cells are reused, so each known type sets the font and both
 * hidden flags, leaving no trace of the row shown before.
 */
#include "account/RKMineCommonCell.h"

#include "shell/UIColor+HexString.h"

RKMineCommonCell::RKMineCommonCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  titleLab_->setTextColor(HexString::colorWithHexString("#333333"));
  contentView()->addSubview(titleLab_);
  // The mark that asks for attention: a small red dot after the title.
  tipImg_ = std::make_shared<ui::ImageView>();
  tipImg_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  // Half the 8 by 8 frame given in layoutSubviews, which makes the square a circle; change the two
  // together.
  tipImg_->setCornerRadius(4);
  tipImg_->setHidden(true);
  contentView()->addSubview(tipImg_);
  detailLab_ = std::make_shared<ui::Label>();
  detailLab_->setFont(ui::Font::systemFontOfSize(14));
  detailLab_->setTextColor(HexString::colorWithHexString("#999999"));
  detailLab_->setTextAlignment(ui::TextAlignment::Right);
  detailLab_->setHidden(true);
  contentView()->addSubview(detailLab_);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void RKMineCommonCell::setCellWithTitle(const std::string& title, int type) {
  titleLab_->setText(title);
  switch (type) {
    case kTypeTip:
      titleLab_->setFont(ui::Font::systemFontOfSize(16));
      detailLab_->setHidden(true);
      tipImg_->setHidden(false);
      break;
    case kTypePlain:
      titleLab_->setFont(ui::Font::systemFontOfSize(15));
      detailLab_->setHidden(true);
      tipImg_->setHidden(true);
      break;
    case kTypeDetail:
      titleLab_->setFont(ui::Font::systemFontOfSize(15));
      detailLab_->setHidden(false);
      tipImg_->setHidden(true);
      break;
    default:
      break;
  }
  // The dot's position depends on the width of the title, so new text calls for a new layout.
  setNeedsLayout();
}

void RKMineCommonCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect content = contentView()->bounds();
  const double h = content.height();
  double titleWidth = titleLab_->sizeThatFits({0, h}).width;
  titleLab_->setFrame({15, 0, titleWidth, h});
  // A title 60 wide in a row 48 high puts the dot at x 81 and y 20, 6 past the text and centred
  // vertically.
  tipImg_->setFrame({15 + titleWidth + 6, h / 2 - 4, 8, 8});
  // The detail ends 10 before the right edge: in a content width of 300 it spans 125 to 290.
  detailLab_->setFrame({content.width() - 175, 0, 165, h});
}
