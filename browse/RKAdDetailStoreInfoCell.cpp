/*
 * Lays out the shop block of an ad and turns taps into a number from 0 to 3. Labels only display;
 * four buttons without text lie over them and take the touches, all ending in clickCellBtn, which
 * passes the tag to the owner's block. The tag is also the index in buttons_, so the constructor,
 * the frames in layoutSubviews and the owner's handling of the number must agree on it.
 */
#include "browse/RKAdDetailStoreInfoCell.h"

#include "api/Utils.h"
#include "model/browse/RKAdMarks.h"

namespace {

std::shared_ptr<ui::Label> storeCellLabel(double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString(color));
  return label;
}

std::shared_ptr<ui::View> storeCellLine() {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(Utils::colorWithHexString("#e2e2e2"));
  return line;
}

}  // namespace

// Views are stacked in the order they are added, so the buttons come last to lie above the labels
// and receive the taps. Frames are left to layoutSubviews, as the width is not settled yet.
RKAdDetailStoreInfoCell::RKAdDetailStoreInfoCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  headerLab_ = storeCellLabel(14, "#999999");
  headerLab_->setText("商家信息");
  contentView()->addSubview(headerLab_);
  storeNameLab_ = storeCellLabel(16, "#333333");
  storeNameLab_->setFont(ui::Font::boldSystemFontOfSize(16));
  contentView()->addSubview(storeNameLab_);
  followStoreLab_ = storeCellLabel(13, "#e3383e");
  followStoreLab_->setTextAlignment(ui::TextAlignment::Center);
  followStoreLab_->setBorderWidth(1);
  followStoreLab_->setBorderColor(Utils::colorWithHexString("#e3383e"));
  followStoreLab_->setCornerRadius(4);
  followStoreLab_->setText(kNotFollowed);
  contentView()->addSubview(followStoreLab_);
  line1_ = storeCellLine();
  contentView()->addSubview(line1_);
  addressLab_ = storeCellLabel(14, "#555555");
  contentView()->addSubview(addressLab_);
  distanceLab_ = storeCellLabel(13, "#999999");
  distanceLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(distanceLab_);
  line2_ = storeCellLine();
  contentView()->addSubview(line2_);
  phoneLab_ = storeCellLabel(14, "#555555");
  phoneLab_->setText("电话咨询");
  contentView()->addSubview(phoneLab_);

  for (int tag = 0; tag < 4; ++tag) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setTag(tag);
    ui::Button* raw = button.get();
    // The action captures plain pointers: a shared_ptr to the button inside its own action would
    // keep the button alive for good. In return the cell must outlive any tap on its buttons.
    button->addAction(ui::ControlEvent::TouchUpInside, [this, raw] { clickCellBtn(*raw); });
    buttons_[static_cast<size_t>(tag)] = button;
    contentView()->addSubview(button);
  }
}

// Three rows end at 80, 123 and 167, so the cell needs a height of 167. With a width of 375 the
// name button covers 0 to 275 and the follow button 275 to 375, side by side without overlap. The
// caption above 30 takes no taps.
void RKAdDetailStoreInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  headerLab_->setFrame({12, 8, w - 24, 20});
  storeNameLab_->setFrame({12, 36, w - 120, 36});
  followStoreLab_->setFrame({w - 92, 41, 80, 26});
  line1_->setFrame({12, 80, w - 12, 0.5});
  addressLab_->setFrame({12, 80, w - 110, 43});
  distanceLab_->setFrame({w - 96, 80, 84, 43});
  line2_->setFrame({12, 123, w - 12, 0.5});
  phoneLab_->setFrame({12, 123, w - 24, 44});
  buttons_[0]->setFrame({0, 30, w - 100, 50});
  buttons_[1]->setFrame({0, 80, w, 43});
  buttons_[2]->setFrame({0, 123, w, 44});
  buttons_[3]->setFrame({w - 100, 30, 100, 50});
}

// Overwrites each text, with an empty one for a missing value, so a reused cell keeps nothing of
// the previous shop. The four parameters share one type, so a swapped order would still compile.
void RKAdDetailStoreInfoCell::setCellWithStoreName(const std::optional<std::string>& storeName,
                                                   const std::optional<std::string>& address,
                                                   const std::optional<std::string>& distance,
                                                   const std::optional<std::string>& followStatus) {
  storeNameLab_->setText(storeName.value_or(""));
  distanceLab_->setText(distance.value_or(""));
  addressLab_->setText(address.value_or(""));
  followStoreLab_->setText(RKAdMarks::isTrue(followStatus) ? kFollowed : kNotFollowed);
}

void RKAdDetailStoreInfoCell::clickCellBtn(const ui::Button& sender) {
  const int tag = sender.tag();
  // Calling an empty std::function would throw, so a tap before the owner has set the block is
  // dropped.
  if (tag < 0 || tag > 3 || !adDetailStoreInfoBlock) return;
  adDetailStoreInfoBlock(tag);
}
