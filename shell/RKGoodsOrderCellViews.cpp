/*
 * Makes the styled views of the goods-order rows and adds each to its parent before returning it.
 * Texts, actions and frames are left to the caller.
 */
#include "shell/RKGoodsOrderCellViews.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

namespace RKGoodsOrderCellViews {

std::shared_ptr<ui::Label> label(ui::View& parent, double size, const char* color, std::shared_ptr<ui::Label> label) {
  // A caller that needs a subclass passes its own instance, as the goods row does with DLNLabel,
  // and gets the same object back.
  if (!label) label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::View> line(ui::View& parent, const char* color) {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(HexString::colorWithHexString(color));
  parent.addSubview(line);
  return line;
}

std::shared_ptr<ui::ImageView> goodsImageView(ui::View& parent) {
  auto imageView = std::make_shared<ui::ImageView>();
  imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill enlarges a picture until it covers both sides, so one of another shape overflows
  // the frame and would be drawn over its neighbours without clipping.
  imageView->setClipsToBounds(true);
  parent.addSubview(imageView);
  return imageView;
}

std::shared_ptr<ui::Button> actionButton(ui::View& parent, double fontSize) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitleColor(HexString::colorWithHexString("#e3383e"));
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(fontSize));
  button->setBorderWidth(1);
  button->setBorderColor(HexString::colorWithHexString("#EFBBBD"));
  button->setCornerRadius(4);
  parent.addSubview(button);
  return button;
}

}  // namespace RKGoodsOrderCellViews
