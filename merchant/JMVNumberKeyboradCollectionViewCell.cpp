/*
 * Builds a key from three layers that share its bounds, a red backing, a picture and a title, and
 * shows the backing only while the cell is selected.
 */
#include "merchant/JMVNumberKeyboradCollectionViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

JMVNumberKeyboradCollectionViewCell::JMVNumberKeyboradCollectionViewCell() : ui::CollectionViewCell(kIdentifier) {
  setBackgroundColor(ui::Color::whiteColor());
  setCornerRadius(6);
  selectedBackgroundView_ = std::make_shared<ui::View>();
  selectedBackgroundView_->setCornerRadius(6);
  selectedBackgroundView_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  selectedBackgroundView_->setHidden(true);
  // Added before the picture and the title so that it lies beneath them; added later, the red
  // would cover both.
  contentView()->addSubview(selectedBackgroundView_);
  backImageView_ = std::make_shared<ui::ImageView>();
  backImageView_->setContentMode(ui::ContentMode::Center);
  contentView()->addSubview(backImageView_);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::systemFontOfSize(22));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(titleLabel_);
}

void JMVNumberKeyboradCollectionViewCell::setSelected(bool selected) {
  ui::CollectionViewCell::setSelected(selected);
  selectedBackgroundView_->setHidden(!selected);
}

void JMVNumberKeyboradCollectionViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  // The layers are created without a frame, so they get their size here and follow the cell
  // whenever it is laid out again.
  selectedBackgroundView_->setFrame(bounds());
  backImageView_->setFrame(bounds());
  titleLabel_->setFrame(bounds());
}
