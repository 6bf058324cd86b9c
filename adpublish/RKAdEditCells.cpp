/*
 * Builds and lays out the rows of the ad editor, which fills them from its record. The
 * constructors create the subviews once and set their fixed looks; the frames are worked out again
 * in layoutSubviews from the content view's current size, after the base class has done its own
 * layout. Input leaves a row through the text field's delegate, set by the owner, or through the
 * check row's block. The picture row keeps no flag of its own: whether a picture shows is read
 * from the image view's hidden state.
 */
#include "adpublish/RKAdEditCells.h"

#include "platform/ui/Image.h"

namespace {

constexpr double kAdEditCellMargin = 15;

std::shared_ptr<ui::Label> adEditCaption() {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setTextColor(ui::Color::rgb255(51, 51, 51));
  return label;
}

}  // namespace

// ---- basic row ----

RKAdEditBasicCell::RKAdEditBasicCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  titleLab_ = adEditCaption();
  detailText_ = std::make_shared<ui::TextField>();
  detailText_->setFont(ui::Font::systemFontOfSize(15));
  detailText_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(titleLab_);
  contentView()->addSubview(detailText_);
}

// The second argument is the placeholder, not a value; the owner writes the value to detailText()
// itself.
void RKAdEditBasicCell::setCellWithTitle(const std::string& title, const std::string& holdDetail, bool isInput) {
  titleLab_->setText(title);
  detailText_->setPlaceholder(holdDetail);
  detailText_->setEnabled(isInput);
  // A field that only shows a value lets taps through to its row.
  detailText_->setUserInteractionEnabled(isInput);
}

void RKAdEditBasicCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  titleLab_->setFrame({kAdEditCellMargin, 0, 80, area.height()});
  // The field starts 5 points after the 80-point caption and ends one margin from the right edge:
  // in a 375-point row x is 100 and the width 260.
  const double x = kAdEditCellMargin + 85;
  detailText_->setFrame({x, 0, area.width() - x - kAdEditCellMargin, area.height()});
}

// ---- privilege check row ----

RKAdEditVipCheckCell::RKAdEditVipCheckCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The editor gives this row height 0 when the shop lacks the privilege; without clipping, the
  // 44-point button would still be drawn there.
  setClipsToBounds(true);
  titleLab_ = adEditCaption();
  checkBtn_ = std::make_shared<ui::Button>();
  checkBtn_->setImage(ui::Image::named("ic_adedit_check_nor"), ui::ControlStateNormal);
  checkBtn_->setImage(ui::Image::named("ic_adedit_check_sel"), ui::ControlStateSelected);
  checkBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickCheckBtn(); });
  contentView()->addSubview(titleLab_);
  contentView()->addSubview(checkBtn_);
}

void RKAdEditVipCheckCell::clickCheckBtn() {
  // The flip comes first, so the block gets the state now shown. Without a block the check still
  // changes.
  checkBtn_->setSelected(!checkBtn_->isSelected());
  if (vipCheckBlock_) vipCheckBlock_(checkBtn_->isSelected());
}

void RKAdEditVipCheckCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  titleLab_->setFrame({kAdEditCellMargin, 0, 200, area.height()});
  // The button reaches 12 points into the right margin: in a 375-point row it spans 328 to 372.
  checkBtn_->setFrame({area.width() - 44 - kAdEditCellMargin + 12, (area.height() - 44) / 2, 44, 44});
}

// ---- ad text row ----

RKAdEditDetailCell::RKAdEditDetailCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  contentLab_ = std::make_shared<DLNLabel>();
  contentLab_->setFont(ui::Font::systemFontOfSize(15));
  contentLab_->setNumberOfLines(0);
  contentView()->addSubview(contentLab_);
}

void RKAdEditDetailCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  const double width = area.width() - 2 * kAdEditCellMargin;
  // A row 148 high leaves 124 points for the text; one lower than 24 gets 0 instead of a negative
  // height.
  const double room = std::max(0.0, area.height() - 2 * 12);
  // The text starts at the top of the row and is cut where the row ends.
  contentLab_->setFrame({kAdEditCellMargin, 12, width, std::min(room, contentLab_->heightForWidth(width))});
}

// ---- picture row ----

RKAdEditPicCell::RKAdEditPicCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  adImg_ = std::make_shared<ui::ImageView>();
  adImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
  adImg_->setHidden(true);
  addIcon_ = std::make_shared<ui::ImageView>(ui::Image::named("ic_adedit_addpic"));
  addHint_ = std::make_shared<ui::Label>();
  addHint_->setText("添加广告图片");
  addHint_->setFont(ui::Font::systemFontOfSize(14));
  addHint_->setTextColor(ui::Color::rgb255(170, 170, 176));
  addHint_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(addIcon_);
  contentView()->addSubview(addHint_);
  contentView()->addSubview(adImg_);
}

void RKAdEditPicCell::showImage(const ui::Image& image) {
  adImg_->setImage(image);
  // An empty image counts as shown too and hides the hint; the editor uses this while a stored
  // picture loads.
  adImg_->setHidden(false);
  addIcon_->setHidden(true);
  addHint_->setHidden(true);
}

void RKAdEditPicCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  adImg_->setFrame({kAdEditCellMargin, 10, area.width() - 2 * kAdEditCellMargin, area.height() - 20});
  addIcon_->setFrame({(area.width() - 60) / 2, area.height() / 2 - 45, 60, 60});
  addHint_->setFrame({0, area.height() / 2 + 20, area.width(), 20});
  addIcon_->setHidden(!adImg_->isHidden());
  addHint_->setHidden(!adImg_->isHidden());
}
