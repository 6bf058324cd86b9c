/*
 * Builds a two-row form cell with a caption and a text field in each row. The constructor creates
 * the views, layoutSubviews places the second row one P::kRowHeight below the first, and
 * setCellWithApplicant overwrites both fields. A touch that reaches the cell itself goes to
 * P::endEditingAbove.
 */
#include "merchant/RKApplicantInfoCell.h"

#include "merchant/RKShopDataCellParts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace P = RKShopDataCellParts;

RKApplicantInfoCell::RKApplicantInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  nameCaption_ = P::caption("联系人");
  phoneCaption_ = P::caption("联系电话");
  applicant_ = P::field("请输入联系人姓名");
  applicantPhone_ = P::field("请输入联系人电话");
  applicantPhone_->setKeyboardType(ui::KeyboardType::PhonePad);
  line_ = P::line();
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{nameCaption_, phoneCaption_, applicant_, applicantPhone_, line_}) {
    contentView()->addSubview(view);
  }
}

void RKApplicantInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double fieldX = 15 + P::kCaptionWidth;
  const double h = P::kRowHeight;
  nameCaption_->setFrame({{15, 14}, {P::kCaptionWidth, 20}});
  // The field takes what the caption leaves, less a margin of 15 on the right; 9 + 30 / 2 puts its
  // middle at 24, level with the caption's 14 + 20 / 2.
  applicant_->setFrame({{fieldX, 9}, {width - fieldX - 15, 30}});
  line_->setFrame({{15, h}, {width - 15, 0.5}});
  phoneCaption_->setFrame({{15, h + 14}, {P::kCaptionWidth, 20}});
  applicantPhone_->setFrame({{fieldX, h + 9}, {width - fieldX - 15, 30}});
}

void RKApplicantInfoCell::setCellWithApplicant(const std::string& applicant, const std::string& phone) {
  applicant_->setText(applicant);
  applicantPhone_->setText(phone);
}

void RKApplicantInfoCell::touchesBegan() { P::endEditingAbove(*this); }
