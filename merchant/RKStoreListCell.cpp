/*
 * Builds one item of the shop grid. The constructor creates the views once, setCellWithLogo
 * refills them for the shop at hand, and layoutSubviews places them from the current width.
 */
#include "merchant/RKStoreListCell.h"

#include "merchant/RKStoreCellImages.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

RKStoreListCell::RKStoreListCell() : ui::CollectionViewCell(kIdentifier) {
  storeIconImage_ = std::make_shared<ui::ImageView>();
  storeIconImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Half the side turns the square logo into a circle, so the frame set in layoutSubviews must
  // stay kLogoSide by kLogoSide.
  storeIconImage_->setCornerRadius(kLogoSide / 2);
  storeIconImage_->setClipsToBounds(true);
  storeIconImage_->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
  contentView()->addSubview(storeIconImage_);

  addImgView_ = std::make_shared<ui::ImageView>();
  addImgView_->setHidden(true);
  contentView()->addSubview(addImgView_);

  storeName_ = std::make_shared<ui::Label>();
  storeName_->setFont(ui::Font::systemFontOfSize(13));
  storeName_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(storeName_);
}

void RKStoreListCell::setCellWithLogo(const std::string& logo, const std::string& name) {
  storeName_->setText(name);
  bool bundled = RKStoreCellImages::show(storeIconImage_, logo, "ph_store_logo");
  // Set both ways on each call, since a reused cell may still carry the mark of its previous item.
  addImgView_->setHidden(!bundled);
}

void RKStoreListCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  double width = bounds().width();
  // At a width of 125 the logo starts at x 30.5 and ends at y 80, ten points above the name.
  storeIconImage_->setFrame({{(width - kLogoSide) / 2, 16}, {kLogoSide, kLogoSide}});
  addImgView_->setFrame(storeIconImage_->frame());
  storeName_->setFrame({{4, 90}, {width - 8, 20}});
}
