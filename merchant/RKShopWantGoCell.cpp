/*
 * Builds and fills one order row. The constructor creates the views once without frames,
 * setCellWithModel puts an order into them, and layoutSubviews places them from the current width.
 * Content and geometry are independent, so a reused cell needs only new content and a resized one
 * only new frames.
 */
#include "merchant/RKShopWantGoCell.h"

#include "api/Utils.h"
#include "shell/RKShopOrderTexts.h"
#include "model/merchant/RKShopOrderModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

namespace {

// The parent keeps the label as a subview and the caller stores the same pointer, so later text
// changes reach the visible label.
std::shared_ptr<ui::Label> RKShopWantGoCellLabel(ui::View& parent, double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::ImageView> RKShopWantGoCellImage(ui::View& parent) {
  auto image = std::make_shared<ui::ImageView>();
  image->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill lets a picture overflow its frame, so it must be clipped; the round user picture
  // needs the clipping as well.
  image->setClipsToBounds(true);
  parent.addSubview(image);
  return image;
}

}  // namespace

RKShopWantGoCell::RKShopWantGoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  headImgView_ = RKShopWantGoCellImage(content);
  // Half of the 44 point side set in layoutSubviews, which makes the picture a circle. Change both
  // together.
  headImgView_->setCornerRadius(22);
  userName_ = RKShopWantGoCellLabel(content, 15, "#333333");
  userPhoneLab_ = RKShopWantGoCellLabel(content, 13, "#666666");
  resultLab_ = RKShopWantGoCellLabel(content, 14, "#e3383e");
  resultLab_->setTextAlignment(ui::TextAlignment::Right);
  middleLine_ = std::make_shared<ui::View>();
  middleLine_->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  content.addSubview(middleLine_);
  shopIconImgView_ = RKShopWantGoCellImage(content);
  shopDetailLab_ = RKShopWantGoCellLabel(content, 14, "#333333");
  shopDetailLab_->setNumberOfLines(2);
  orderNumLab_ = RKShopWantGoCellLabel(content, 13, "#999999");
  timeLab_ = RKShopWantGoCellLabel(content, 13, "#999999");
  timeLab_->setTextAlignment(ui::TextAlignment::Right);
  lineImgView_ = std::make_shared<ui::View>();
  lineImgView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  content.addSubview(lineImgView_);
}

// Each field is written on every call, missing values as empty text, because a reused cell still
// shows the previous order. A field skipped here would keep another consumer's data.
void RKShopWantGoCell::setCellWithModel(const RKShopOrderModel& model) {
  RKShopOrderTexts::showPicture(headImgView_, model.userThumbnail, "default_profession");
  userName_->setText(model.userName.value_or(""));
  userPhoneLab_->setText(model.userMobile.value_or(""));
  resultLab_->setText(model.statusStr.value_or(""));
  RKShopOrderTexts::showPicture(shopIconImgView_, model.advertisingThumbnail, "ph_store_logo");
  shopDetailLab_->setAttributedText(Utils::formatString(model.advertisingTitle.value_or(""), 6));
  orderNumLab_->setText("订单号 " + model.orderNum.value_or(""));
  timeLab_->setText(RKShopOrderTexts::rowTime(model.createTime));
}

void RKShopWantGoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  headImgView_->setFrame({{15, 12}, {44, 44}});
  userName_->setFrame({{69, 12}, {w - 180, 22}});
  userPhoneLab_->setFrame({{69, 36}, {w - 180, 20}});
  resultLab_->setFrame({{w - 115, 12}, {100, 44}});
  middleLine_->setFrame({{15, 68}, {w - 15, 0.5}});
  // The same 90 by 68 that RKShopWantToGoViewController::pictureSize reports, from which the
  // requested picture size is worked out.
  shopIconImgView_->setFrame({{15, 80}, {90, 68}});
  shopDetailLab_->setFrame({{117, 80}, {w - 132, 44}});
  // The bottom line is split at 60 percent of the width. At 320 the number runs from 15 to 192 and
  // the time from 192 to 305, leaving a margin of 15 on both sides.
  orderNumLab_->setFrame({{15, 158}, {w * 0.6 - 15, 25}});
  timeLab_->setFrame({{w * 0.6, 158}, {w * 0.4 - 15, 25}});
  // The last 10 points of the row, 193 to 203, form the band that separates it from the next one.
  lineImgView_->setFrame({{0, kHeight - 10}, {w, 10}});
}
