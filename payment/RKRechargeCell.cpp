/*
 * Builds two table cells in code: a title with a text field, and a payment mode row with an icon,
 * two texts and a check mark. The constructors create and style the subviews without frames;
 * layoutSubviews places them from the content view's size, so they follow a change of width.
 */
#include "payment/RKRechargeCell.h"

#include "api/Utils.h"

RKRechargeCell::RKRechargeCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  titleLab_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(titleLab_);
  contentField_ = std::make_shared<ui::TextField>();
  contentField_->setFont(ui::Font::systemFontOfSize(15));
  // This keyboard has digits but no decimal point, so it types whole numbers only; it doesn't
  // restrict text set from code.
  contentField_->setKeyboardType(ui::KeyboardType::NumberPad);
  contentView()->addSubview(contentField_);
}

void RKRechargeCell::setCellWithTitle(const std::string& title, const std::string& content,
                                      const std::string& contentColor, bool isEdit) {
  titleLab_->setText(title);
  contentField_->setText(content);
  contentField_->setTextColor(Utils::colorWithHexString(contentColor));
  // Set on every fill, because a reused cell would otherwise keep the last row's setting. When
  // false, the field serves as a plain label.
  contentField_->setUserInteractionEnabled(isEdit);
}

void RKRechargeCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  titleLab_->setFrame({{15, 0}, {80, height}});
  // The field starts 10 after the title's end at 95 and stops 15 short of the right edge: at width
  // 320 it runs from 105 to 305.
  contentField_->setFrame({{105, 0}, {width - 120, height}});
}

RKRechargeModeCell::RKRechargeModeCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  icon_ = std::make_shared<ui::View>();
  icon_->setBackgroundColor(Utils::colorWithHexString("#00a0e9"));
  icon_->setCornerRadius(6);
  contentView()->addSubview(icon_);
  iconText_ = std::make_shared<ui::Label>();
  iconText_->setText("支");
  iconText_->setFont(ui::Font::boldSystemFontOfSize(20));
  iconText_->setTextColor(ui::Color::whiteColor());
  iconText_->setTextAlignment(ui::TextAlignment::Center);
  icon_->addSubview(iconText_);
  title_ = std::make_shared<ui::Label>();
  title_->setText(kModeTitle);
  title_->setFont(ui::Font::systemFontOfSize(15));
  title_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(title_);
  detail_ = std::make_shared<ui::Label>();
  detail_->setText(kModeDetail);
  detail_->setFont(ui::Font::systemFontOfSize(12));
  detail_->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  contentView()->addSubview(detail_);
  check_ = std::make_shared<ui::Label>();
  check_->setText("✓");
  check_->setFont(ui::Font::boldSystemFontOfSize(18));
  check_->setTextColor(Utils::colorWithHexString("#e3383e"));
  check_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(check_);
}

void RKRechargeModeCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  icon_->setFrame({{15, 12}, {36, 36}});
  // The character is a child of the icon, so its frame counts from the icon's corner and fills it.
  iconText_->setFrame({{0, 0}, {36, 36}});
  title_->setFrame({{63, 10}, {width - 120, 22}});
  detail_->setFrame({{63, 32}, {width - 120, 18}});
  // The vertical positions assume a row 60 high, which centres the icon as 12 + 36 + 12. At width
  // 320 the texts end at 263 and the mark runs from 275 to 305.
  check_->setFrame({{width - 45, 0}, {30, 60}});
}
