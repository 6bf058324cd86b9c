/*
 * Builds the labels, picture and lines of a row once in the constructor, fills them from an order
 * in setCellWithModel and places them at fixed offsets in layoutSubviews. Filling writes each
 * order text again, an absent one as empty, so a reused row keeps no text of the order it showed
 * before.
 */
#include "merchant/RKShopConsumeListCell.h"

#include "api/Utils.h"
#include "shell/RKShopOrderTexts.h"
#include "model/merchant/RKShopOrderModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

namespace {

// Adds the label to the parent at once, so the order of calls in the constructor is also the
// stacking order.
std::shared_ptr<ui::Label> RKShopConsumeListCellLabel(ui::View& parent, double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::View> RKShopConsumeListCellLine(ui::View& parent) {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  parent.addSubview(line);
  return line;
}

}  // namespace

RKShopConsumeListCell::RKShopConsumeListCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  orderNumLab_ = RKShopConsumeListCellLabel(content, 13, "#666666");
  timeLab_ = RKShopConsumeListCellLabel(content, 13, "#999999");
  timeLab_->setTextAlignment(ui::TextAlignment::Right);
  topLine_ = RKShopConsumeListCellLine(content);
  shopImgView_ = std::make_shared<ui::ImageView>();
  shopImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  shopImgView_->setClipsToBounds(true);
  content.addSubview(shopImgView_);
  shopDetaiLab_ = RKShopConsumeListCellLabel(content, 14, "#333333");
  shopDetaiLab_->setNumberOfLines(2);
  phoneLab_ = RKShopConsumeListCellLabel(content, 13, "#666666");
  resultLab_ = RKShopConsumeListCellLabel(content, 14, "#e3383e");
  resultLab_->setTextAlignment(ui::TextAlignment::Right);
  moneyLab_ = RKShopConsumeListCellLabel(content, 16, "#e3383e");
  moneyLab_->setTextAlignment(ui::TextAlignment::Right);
  lineImgView_ = RKShopConsumeListCellLine(content);
}

void RKShopConsumeListCell::setCellWithModel(const RKShopOrderModel& model) {
  // The prefix stays when the number is missing, so the label is never wholly empty.
  orderNumLab_->setText("订单号:" + model.orderNum.value_or(""));
  phoneLab_->setText(model.userMobile.value_or(""));
  resultLab_->setText(model.statusStr.value_or(""));
  RKShopOrderTexts::showPicture(shopImgView_, model.advertisingThumbnail, "ph_store_logo");
  shopDetaiLab_->setAttributedText(Utils::formatString(model.advertisingTitle.value_or(""), 6));
  moneyLab_->setText("￥" + model.actualAmount.value_or(""));
  timeLab_->setText(RKShopOrderTexts::rowTime(model.createTime));
}

void RKShopConsumeListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // Number and time split the width 60 to 40 with 15 points kept free at the outer edges: at a
  // width of 320 the number runs from 15 to 192 and the time from 192 to 305.
  orderNumLab_->setFrame({{15, 0}, {w * 0.6 - 15, 40}});
  timeLab_->setFrame({{w * 0.6, 0}, {w * 0.4 - 15, 40}});
  topLine_->setFrame({{15, 40}, {w - 15, 0.5}});
  shopImgView_->setFrame({{15, 52}, {90, 68}});
  // The picture ends at 105, so 117 leaves a gap of 12 beside it, and taking 132 off the width
  // leaves 15 free at the right.
  shopDetaiLab_->setFrame({{117, 52}, {w - 132, 44}});
  phoneLab_->setFrame({{117, 100}, {w - 200, 20}});
  resultLab_->setFrame({{w - 95, 100}, {80, 20}});
  moneyLab_->setFrame({{15, 132}, {w - 30, 32}});
  // The separator under the row.
  lineImgView_->setFrame({{0, kHeight - 10}, {w, 10}});
  // Replaces the "#e5e5e5" given by the line helper, so this 10 point band, from 167 to 177 in the
  // row, is paler than the thin line at the top.
  lineImgView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
}
