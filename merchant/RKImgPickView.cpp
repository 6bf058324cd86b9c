/*
 * Shows one picture slot and lets the user replace or delete its picture. A tap and a long press
 * on the picture button lead to chooseImg and handlelongPress, and setEnableEdit is the one place
 * that switches delete mode, its button and the wiggle timer together. That timer calls back
 * through a plain this, so it is cancelled before the slot is destroyed.
 */
#include "merchant/RKImgPickView.h"

#include "platform/net/ImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"

RKImgPickView::RKImgPickView(const ui::Rect& frame, bool isCircle) : ui::View(frame), isCircle_(isCircle) {
  imgBtn_ = std::make_shared<ui::Button>();
  imgBtn_->setFrame({{0, 10}, {57, 57}});
  imgBtn_->setCornerRadius(isCircle_ ? 57 / 2.0 : 8);
  imgBtn_->setClipsToBounds(true);
  imgBtn_->setBackgroundImage(ui::Image::named(kPlaceholderImage));
  imgBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { chooseImg(); });
  addSubview(imgBtn_);

  deleteBtn_ = std::make_shared<ui::Button>();
  // For a square slot the delete button is centred at (57, 10), the picture's top right corner;
  // for a circle it moves in to (52, 18), near the rim.
  deleteBtn_->setFrame(isCircle_ ? ui::Rect{{42, 8}, {20, 20}} : ui::Rect{{47, 0}, {20, 20}});
  deleteBtn_->setImage(ui::Image::named(kDeleteImage));
  deleteBtn_->setHidden(true);
  deleteBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDeleteBtn(); });
  addSubview(deleteBtn_);

  auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::LongPressGestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureState::Began) handlelongPress();
  });
  imgBtn_->addLongPressGesture(press);
}

RKImgPickView::~RKImgPickView() { stopWiggle(); }

void RKImgPickView::setIconImgWith(const ui::Image& image) {
  // Drops a pending load for this button, so a late web picture can't replace the new one.
  net::ImageCache::shared().cancel(*imgBtn_);
  imgBtn_->setBackgroundImage(image);
  image_ = image;
  isDefaultImg_ = false;
}

void RKImgPickView::chooseImg() {
  // In delete mode a tap only ends the mode; the screen is not asked for a picture.
  if (deleteMode_) {
    setEnableEdit(false);
    return;
  }
  if (chooseImgBlock_) chooseImgBlock_();
}

void RKImgPickView::handlelongPress() {
  if (isDefaultImg_ || isPreview_ || deleteMode_) return;
  setEnableEdit(true);
}

void RKImgPickView::setEnableEdit(bool enable) {
  deleteMode_ = enable;
  deleteBtn_->setHidden(!enable);
  // Stops a running timer first, so enabling twice does not leave two behind.
  stopWiggle();
  if (!enable) return;
  wiggle_ = foundation::every(kWiggleSeconds, [this] {
    wiggleLeft_ = !wiggleLeft_;
    imgBtn_->setTransform(ui::Transform::rotation(wiggleLeft_ ? -kWiggleAngle : kWiggleAngle));
  });
}

void RKImgPickView::clickDeleteBtn() {
  net::ImageCache::shared().cancel(*imgBtn_);
  imgBtn_->setBackgroundImage(ui::Image::named(kPlaceholderImage));
  // This flag marks the slot empty; image_ still holds the last picture.
  isDefaultImg_ = true;
  setEnableEdit(false);
  if (deleteImgBlock_) deleteImgBlock_(tag());
}

void RKImgPickView::stopWiggle() {
  if (wiggle_) foundation::cancel(wiggle_);
  // Zero stands for no timer, which makes repeated calls harmless.
  wiggle_ = 0;
  if (imgBtn_) imgBtn_->setTransform(ui::Transform::identity());
}
