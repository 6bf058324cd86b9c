/*
 * Draws a white card on a grey page, holding a QR picture of the promotion link with a caption
 * beneath it. It all happens once as the view loads, so a link that changes later does not alter
 * the picture shown.
 */
#include "account/DLNQRCodeViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/QRCode.h"
#include "shell/UIColor+HexString.h"

ui::Image QRCodeGenerator::qrImageForString(const std::string& text, double imageSize) {
  return ui::QRCode::imageForString(text, imageSize);
}

void DLNQRCodeViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const double w = root->bounds().width();
  // The card is 50 taller than wide, to make room for the caption. At w = 320 it is 260 by 310,
  // with a picture of 220 inset by 20 and the caption from 245 to 265.
  auto card = std::make_shared<ui::View>(ui::Rect(30, 64 + 40, w - 60, w - 60 + 50));
  card->setBackgroundColor(ui::Color::whiteColor());
  card->setCornerRadius(6);
  root->addSubview(card);
  const double side = w - 100;
  qrImgView_ = std::make_shared<ui::ImageView>(ui::Rect(20, 20, side, side));
  qrImgView_->setBackgroundColor(ui::Color::whiteColor());
  card->addSubview(qrImgView_);
  auto caption = std::make_shared<ui::Label>(ui::Rect(0, side + 25, w - 60, 20));
  caption->setText(kCaption);
  caption->setTextAlignment(ui::TextAlignment::Center);
  caption->setFont(ui::Font::systemFontOfSize(14));
  caption->setTextColor(HexString::colorWithHexString("#666666"));
  card->addSubview(caption);
  // The size is read from the frame, which must therefore be set already.
  qrImgView_->setImage(QRCodeGenerator::qrImageForString(promotionLink(), qrImgView_->frame().width()));
}
