/*
 * Makes styled labels, fields and lines that the caller still has to add and frame, and loads a
 * slot's picture from an address.
 */
#include "merchant/RKShopDataCellParts.h"

#include "merchant/RKImgPickView.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"

namespace RKShopDataCellParts {

std::shared_ptr<ui::Label> caption(const std::string& text) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setTextColor(HexString::colorWithHexString("#333333"));
  return label;
}

std::shared_ptr<ui::TextField> field(const std::string& placeholder) {
  auto text = std::make_shared<ui::TextField>();
  text->setPlaceholder(placeholder);
  text->setFont(ui::Font::systemFontOfSize(15));
  text->setBorderStyle(ui::TextBorderStyle::None);
  return text;
}

std::shared_ptr<ui::ImageView> line() {
  auto view = std::make_shared<ui::ImageView>();
  view->setBackgroundColor(HexString::colorWithHexString("#e9e9e9"));
  return view;
}

void showPicture(const std::shared_ptr<RKImgPickView>& slot, const std::string& url) {
  const ui::Image placeholder = ui::Image::named(RKImgPickView::kPlaceholderImage);
  // Held weakly so that a running download does not keep the slot of a closed form alive.
  std::weak_ptr<RKImgPickView> weak = slot;
  // Cleared before the load starts, because the callback stores the picture only while this flag
  // is false.
  slot->setIsDefaultImg(false);
  if (url.empty()) {
    slot->imgBtn()->setBackgroundImage(placeholder);
    return;
  }
  net::ImageCache::shared().setBackgroundImage(slot->imgBtn(), url, ui::ControlStateNormal, placeholder,
                                               [weak](const ui::Image& image, bool) {
                                                 auto self = weak.lock();
                                                 // An empty picture is dropped, and so is one that
                                                 // arrives after the slot has gone back to its
                                                 // default.
                                                 if (self && image && !self->isDefaultImg()) self->setImage(image);
                                               });
}

void endEditingAbove(ui::View& cell) {
  // A cell that is not in a table has no superview, and then nothing happens.
  if (auto* table = cell.superview()) table->endEditing(true);
}

}  // namespace RKShopDataCellParts
