/*
 * Builds a three-row form cell and stacks its views. The constructor makes the views once,
 * layoutSubviews places them in rows of P::kRowHeight from the current width, and
 * setCellWithAdress writes the shown texts. Taps on the two buttons leave the cell through blocks
 * that the owner sets; the cell itself chooses neither area nor position.
 */
#include "merchant/RKAdressCell.h"

#include "merchant/RKShopDataCellParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"

namespace P = RKShopDataCellParts;

RKAdressCell::RKAdressCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  mapCaption_ = P::caption("地图定位");
  mapLocText_ = std::make_shared<ui::Label>();
  mapLocText_->setFont(ui::Font::systemFontOfSize(15));
  mapLocText_->setText("未选择");
  mapLocText_->setTextColor(HexString::colorWithHexString("#999999"));
  mapLocBtn_ = std::make_shared<ui::Button>();
  mapLocBtn_->setImage(ui::Image::named("ic_location"));
  // The action holds a bare this: the cell owns the button, so a shared pointer to the cell here
  // would form a cycle.
  mapLocBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickMapLocBtn(); });
  areaCaption_ = P::caption("所在地区");
  adress_ = P::field("省 市 区");
  adressBtn_ = std::make_shared<ui::Button>();
  adressBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickAdressBtn(); });
  detailCaption_ = P::caption("详细地址");
  detailAdress_ = P::field("街道、门牌号");
  line1_ = P::line();
  line2_ = P::line();
  // The order decides what lies on top: adressBtn_ follows adress_, so it covers the field and
  // takes the touch instead of opening the keyboard.
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           mapCaption_, mapLocText_, areaCaption_, adress_, adressBtn_, detailCaption_, detailAdress_, line1_, line2_,
           mapLocBtn_}) {
    contentView()->addSubview(view);
  }
}

void RKAdressCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double fieldX = 15 + P::kCaptionWidth;
  const double fieldWidth = width - fieldX - 15;
  const double h = P::kRowHeight;
  mapCaption_->setFrame({{15, 14}, {P::kCaptionWidth, 20}});
  mapLocText_->setFrame({{fieldX, 14}, {fieldWidth - 40, 20}});
  // The whole row opens the map.
  mapLocBtn_->setFrame({{fieldX, 0}, {fieldWidth, h}});
  // The left inset leaves the image the last 30 points of the button; mapLocText_ ends 40 points
  // before that edge, so the two don't overlap.
  mapLocBtn_->setImageEdgeInsets({0, fieldWidth - 30, 0, 0});
  line1_->setFrame({{15, h}, {width - 15, 0.5}});
  areaCaption_->setFrame({{15, h + 14}, {P::kCaptionWidth, 20}});
  adress_->setFrame({{fieldX, h + 9}, {fieldWidth, 30}});
  adressBtn_->setFrame({{fieldX, h}, {fieldWidth, h}});
  line2_->setFrame({{15, 2 * h}, {width - 15, 0.5}});
  detailCaption_->setFrame({{15, 2 * h + 14}, {P::kCaptionWidth, 20}});
  detailAdress_->setFrame({{fieldX, 2 * h + 9}, {fieldWidth, 30}});
}

// The map label turns to kChosenText whatever the two strings hold, and no method of the cell
// turns it back.
void RKAdressCell::setCellWithAdress(const std::string& adress, const std::string& detailAdress) {
  mapLocText_->setText(kChosenText);
  adress_->setText(adress);
  detailAdress_->setText(detailAdress);
}

void RKAdressCell::clickAdressBtn() {
  if (chooseAdressBlock_) chooseAdressBlock_();
  P::endEditingAbove(*this);
}

void RKAdressCell::clickMapLocBtn() {
  if (mapLocBlock_) mapLocBlock_();
}

void RKAdressCell::touchesBegan() { P::endEditingAbove(*this); }
