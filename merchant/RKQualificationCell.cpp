/*
 * Lays out the qualifications form as three bands in one cell: the number field, the two identity
 * card pictures and the licence picture, parted by thin lines. The constructor makes the views and
 * sets no positions that last; layoutSubviews() places them from the content width. Captions,
 * fields and lines come from RKShopDataCellParts, whose row height and caption width the layout
 * also uses.
 */
#include "merchant/RKQualificationCell.h"

#include "merchant/RKImgPickView.h"
#include "merchant/RKShopDataCellParts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"

namespace P = RKShopDataCellParts;

namespace {
std::shared_ptr<ui::Label> RKQualificationCellTip(const std::string& text) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(12));
  label->setTextColor(HexString::colorWithHexString("#999999"));
  return label;
}
}  // namespace

RKQualificationCell::RKQualificationCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  numberCaption_ = P::caption("注册号");
  registerNum_ = P::field("请输入营业执照注册号");
  registerNum_->setKeyboardType(ui::KeyboardType::ASCIICapable);
  idCaption_ = P::caption("身份证");
  idTip_ = RKQualificationCellTip("法人身份证正面、反面");
  licenceCaption_ = P::caption("营业执照");
  licenceTip_ = RKQualificationCellTip("营业执照正本或副本");
  line1_ = P::line();
  line2_ = P::line();
  // Only the size matters here, as layoutSubviews() gives each picture its place and repeats the
  // same 67 by 77.
  IdCardA_ = std::make_shared<RKImgPickView>(ui::Rect{{0, 0}, {67, 77}});
  IdCardB_ = std::make_shared<RKImgPickView>(ui::Rect{{0, 0}, {67, 77}});
  shopLicense_ = std::make_shared<RKImgPickView>(ui::Rect{{0, 0}, {67, 77}});
  // The list type is spelled out because labels, a field, lines and pick views have different
  // pointer types, which a bare braced list could not deduce a common type from.
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{numberCaption_, registerNum_, idCaption_, idTip_,
                                                         licenceCaption_, licenceTip_, line1_, line2_, IdCardA_,
                                                         IdCardB_, shopLicense_}) {
    contentView()->addSubview(view);
  }
}

void RKQualificationCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  // Fields, tips and pictures share this left edge, just past the caption column.
  const double fieldX = 15 + P::kCaptionWidth;
  const double h = P::kRowHeight;
  numberCaption_->setFrame({{15, 14}, {P::kCaptionWidth, 20}});
  registerNum_->setFrame({{fieldX, 9}, {width - fieldX - 15, 30}});
  line1_->setFrame({{15, h}, {width - 15, 0.5}});
  idCaption_->setFrame({{15, h + 12}, {P::kCaptionWidth, 20}});
  idTip_->setFrame({{fieldX, h + 12}, {width - fieldX - 15, 20}});
  IdCardA_->setFrame({{fieldX, h + 32}, {67, 77}});
  // 85 is the 67 of the first picture plus a gap of 18. Both pictures end at h + 109, which leaves
  // 11 before the line at h + 120; the licence picture ends at h + 229, so the row has to be
  // taller than that.
  IdCardB_->setFrame({{fieldX + 85, h + 32}, {67, 77}});
  line2_->setFrame({{15, h + 120}, {width - 15, 0.5}});
  licenceCaption_->setFrame({{15, h + 132}, {P::kCaptionWidth, 20}});
  licenceTip_->setFrame({{fieldX, h + 132}, {width - fieldX - 15, 20}});
  shopLicense_->setFrame({{fieldX, h + 152}, {67, 77}});
}

void RKQualificationCell::setCellWithRegisterNum(const std::string& registerNum, const std::string& IdCardA,
                                                 const std::string& IdCardB, const std::string& shopLicense) {
  registerNum_->setText(registerNum);
  P::showPicture(IdCardA_, IdCardA);
  P::showPicture(IdCardB_, IdCardB);
  P::showPicture(shopLicense_, shopLicense);
}

void RKQualificationCell::touchesBegan() { P::endEditingAbove(*this); }
