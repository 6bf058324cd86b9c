/*
 * Stacks a picture view, a pick button of the same size and a small round delete button, and keeps
 * the chosen picture in image_. setIconImgWith and clearImage each change image_, the shown
 * picture and the delete button together, so what the slot shows and what hasImage reports agree.
 */
#include "merchant/RKReleasePictureSlot.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "shell/UIColor+HexString.h"

RKReleasePictureSlot::RKReleasePictureSlot(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(HexString::colorWithHexString("#f5f5f5"));
  setBorderWidth(0.5);
  setBorderColor(HexString::colorWithHexString("#dddddd"));
  iconImgView_ = std::make_shared<ui::ImageView>(bounds());
  iconImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  iconImgView_->setClipsToBounds(true);
  iconImgView_->setImage(ui::Image::named("ic_adedit_addpic"));
  addSubview(iconImgView_);
  pickBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, bounds());
  pickBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (chooseImgBlock_) chooseImgBlock_();
  });
  // Added after the picture view and before the delete button, so a tap in the corner both buttons
  // share reaches the delete button.
  addSubview(pickBtn_);
  deleteBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 22, 22});
  deleteBtn_->setTitle(std::string("×"));
  deleteBtn_->setTitleColor(ui::Color::whiteColor());
  deleteBtn_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
  deleteBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  // Half of the 22 point side, which makes the square button a circle.
  deleteBtn_->setCornerRadius(11);
  deleteBtn_->setHidden(true);
  deleteBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clearImage(); });
  addSubview(deleteBtn_);
}

void RKReleasePictureSlot::setIconImgWith(const ui::Image& image) {
  // An empty image leaves the slot as it was; emptying it goes through clearImage.
  if (!image) return;
  image_ = image;
  iconImgView_->setImage(image);
  deleteBtn_->setHidden(false);
}

void RKReleasePictureSlot::clearImage() {
  image_ = ui::Image();
  iconImgView_->setImage(ui::Image::named("ic_adedit_addpic"));
  deleteBtn_->setHidden(true);
}

void RKReleasePictureSlot::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Rect area = bounds();
  iconImgView_->setFrame(area);
  pickBtn_->setFrame(area);
  deleteBtn_->setFrame({area.width() - 22, 0, 22, 22});
}
