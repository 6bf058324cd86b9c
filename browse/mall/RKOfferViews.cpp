/*
 * Builds the labels and picture views the mall's cells share, so fonts, colours and cropping are
 * set in one place; callers add frames and texts.
 */
#include "browse/mall/RKOfferViews.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DLNLabel.h"
#include "shell/UIColor+HexString.h"

namespace RKOfferViews {

std::shared_ptr<ui::Label> label(double size, const char* colour) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(colour));
  return label;
}

std::shared_ptr<DLNLabel> wrappingLabel(double size, const char* colour) {
  auto label = std::make_shared<DLNLabel>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(colour));
  // Zero lifts the line limit, so cells must measure the height themselves.
  label->setNumberOfLines(0);
  return label;
}

std::shared_ptr<ui::ImageView> picture() {
  auto picture = std::make_shared<ui::ImageView>();
  picture->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill can draw past the frame; clipping cuts that off.
  picture->setClipsToBounds(true);
  return picture;
}

}  // namespace RKOfferViews
