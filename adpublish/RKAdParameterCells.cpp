/*
 * Builds the two table cells that show ad delivery parameters and places their subviews by hand.
 * Both constructors use the same two helpers for the title and the arrow, so the rows look alike.
 * RKAdParameterCell gets its texts and switches through setCellWithTitle, while RKAdInterestCell
 * has a fixed title and leaves its multi-line label to the caller. Frames are computed in
 * layoutSubviews, so they follow the content view's current size.
 */
#include "adpublish/RKAdParameterCells.h"

#include "api/Utils.h"

namespace {

constexpr const char* kAdParameterArrow = "forward";
constexpr double kAdParameterTitleWidth = 90;

std::shared_ptr<ui::ImageView> adParameterArrow() {
  auto arrow = std::make_shared<ui::ImageView>(ui::Image::named(kAdParameterArrow));
  arrow->setContentMode(ui::ContentMode::Center);
  return arrow;
}

std::shared_ptr<ui::Label> adParameterTitle(const std::string& text) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setTextColor(Utils::colorWithHexString("#333333"));
  return label;
}

}  // namespace

RKAdParameterCell::RKAdParameterCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The title starts empty because setCellWithTitle fills it each time a row is shown.
  titleLab_ = adParameterTitle("");
  contentView()->addSubview(titleLab_);
  detailText_ = std::make_shared<ui::TextField>();
  detailText_->setFont(ui::Font::systemFontOfSize(15));
  detailText_->setTextColor(Utils::colorWithHexString("#666666"));
  detailText_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(detailText_);
  forwordImg_ = adParameterArrow();
  contentView()->addSubview(forwordImg_);
}

void RKAdParameterCell::setCellWithTitle(const std::string& title, const std::string& detail, bool isEdit,
                                         bool isShowForword) {
  titleLab_->setText(title);
  detailText_->setText(detail);
  detailText_->setEnabled(isEdit);
  // A value that cannot be edited is part of the row: a click on it is a click on the row, and it
  // takes no text selection of its own.
  detailText_->setUserInteractionEnabled(isEdit);
  forwordImg_->setHidden(!isShowForword);
}

void RKAdParameterCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  titleLab_->setFrame({16, 0, kAdParameterTitleWidth, area.height()});
  forwordImg_->setFrame({area.width() - 30, 0, 20, area.height()});
  // On a content width of 375 the value spans 106 to 341 (375 - 90 - 50 = 235 wide) and the arrow
  // starts at 345, so the two never overlap.
  detailText_->setFrame({16 + kAdParameterTitleWidth, 0, area.width() - kAdParameterTitleWidth - 50, area.height()});
}

RKAdInterestCell::RKAdInterestCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = adParameterTitle("兴趣爱好");
  contentView()->addSubview(titleLab_);
  contentLab_ = std::make_shared<DLNLabel>();
  // Zero lines means no limit, which lets the label wrap and grow.
  contentLab_->setNumberOfLines(0);
  contentLab_->setFont(ui::Font::systemFontOfSize(15));
  contentLab_->setTextColor(Utils::colorWithHexString("#666666"));
  contentLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(contentLab_);
  forwardImg_ = adParameterArrow();
  contentView()->addSubview(forwardImg_);
}

void RKAdInterestCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  titleLab_->setFrame({16, 14, kAdParameterTitleWidth, 20});
  forwardImg_->setFrame({area.width() - 30, 0, 20, area.height()});
  const double width = area.width() - kAdParameterTitleWidth - 50;
  // The label's height is measured at the very width it is given; measuring at another width would
  // break the lines elsewhere and cut text off.
  contentLab_->setFrame({16 + kAdParameterTitleWidth, 14, width, contentLab_->heightForWidth(width)});
}
