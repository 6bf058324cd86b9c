/*
 * Builds a form cell of three plain rows and a taller picture row. The constructor creates the
 * views and wires the industry button, layoutSubviews stacks the rows at multiples of
 * P::kRowHeight, and setCellWithName fills the fields, the picture and the name counter together.
 * The choice of an industry is left to the owner, who is told of the tap through a block.
 */
#include "merchant/RKBasicInfoCell.h"

#include "merchant/RKImgPickView.h"
#include "merchant/RKShopDataCellParts.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

namespace P = RKShopDataCellParts;

RKBasicInfoCell::RKBasicInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  nameCaption_ = P::caption("店铺名称");
  industryCaption_ = P::caption("所属行业");
  phoneCaption_ = P::caption("店铺电话");
  logoCaption_ = P::caption("店铺Logo");
  shopName_ = P::field("请输入店铺名称");
  shopNameLine_ = P::line();
  shopNameWordCount_ = std::make_shared<ui::Label>();
  shopNameWordCount_->setFont(ui::Font::systemFontOfSize(12));
  shopNameWordCount_->setTextColor(HexString::colorWithHexString("#757575"));
  shopNameWordCount_->setTextAlignment(ui::TextAlignment::Right);
  // Matches the empty name field until setCellWithName writes the real count.
  shopNameWordCount_->setText("0/36");
  industryName_ = P::field("请选择所属行业");
  industryBgBtn_ = std::make_shared<ui::Button>();
  industryBgBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickIndustryBgBtn(); });
  shopPhone_ = P::field("手机或带区号的固话");
  shopPhone_->setKeyboardType(ui::KeyboardType::PhonePad);
  line1_ = P::line();
  line2_ = P::line();
  line3_ = P::line();
  headIcon_ = std::make_shared<RKImgPickView>(ui::Rect{{0, 0}, {67, 77}}, true);
  // industryBgBtn_ has to come after industryName_: lying on top, it takes the tap, so the field
  // shows the choice but isn't typed into.
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{nameCaption_, industryCaption_, phoneCaption_, logoCaption_,
                                                         shopName_, shopNameLine_, shopNameWordCount_, industryName_,
                                                         industryBgBtn_, shopPhone_, line1_, line2_, line3_, headIcon_}) {
    contentView()->addSubview(view);
  }
}

void RKBasicInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double fieldX = 15 + P::kCaptionWidth;
  const double fieldWidth = width - fieldX - 15;
  const double h = P::kRowHeight;
  nameCaption_->setFrame({{15, 14}, {P::kCaptionWidth, 20}});
  // The field gives up 50 points on the right, just the width of the counter, which starts at
  // width - 65 and ends at the common margin of 15.
  shopName_->setFrame({{fieldX, 9}, {fieldWidth - 50, 30}});
  shopNameWordCount_->setFrame({{width - 65, 14}, {50, 20}});
  shopNameLine_->setFrame({{fieldX, h - 4}, {fieldWidth, 1}});
  line1_->setFrame({{15, h}, {width - 15, 0.5}});
  industryCaption_->setFrame({{15, h + 14}, {P::kCaptionWidth, 20}});
  industryName_->setFrame({{fieldX, h + 9}, {fieldWidth, 30}});
  industryBgBtn_->setFrame({{fieldX, h}, {fieldWidth, h}});
  line2_->setFrame({{15, 2 * h}, {width - 15, 0.5}});
  phoneCaption_->setFrame({{15, 2 * h + 14}, {P::kCaptionWidth, 20}});
  shopPhone_->setFrame({{fieldX, 2 * h + 9}, {fieldWidth, 30}});
  line3_->setFrame({{15, 3 * h}, {width - 15, 0.5}});
  logoCaption_->setFrame({{15, 3 * h + 38}, {P::kCaptionWidth, 20}});
  // The picture keeps the 67 by 77 size it was built with. It spans 3 * h + 12 to 3 * h + 89, so
  // the row needs more height than P::kRowHeight may give.
  headIcon_->setFrame({{fieldX, 3 * h + 12}, {67, 77}});
}

// Overwrites whatever the user has typed, so call it with the current values when the table
// refreshes.
void RKBasicInfoCell::setCellWithName(const std::string& name, const std::string& industry, const std::string& logo,
                                      const std::string& phone) {
  shopName_->setText(name);
  industryName_->setText(industry);
  P::showPicture(headIcon_, logo);
  shopPhone_->setText(phone);
  // 32 characters are enough for the largest 64-bit count: at most 20 characters, 3 for the limit
  // and the closing null.
  char counter[32];
  // Counts with length16, not name.size(), which counts bytes: a four-character Chinese name takes
  // 12 bytes in UTF-8. The 36 is only printed here; a longer name is shown in full, with a counter
  // such as 40/36.
  std::snprintf(counter, sizeof counter, "%ld/36", static_cast<long>(ui::TextRange::length16(name)));
  shopNameWordCount_->setText(counter);
}

void RKBasicInfoCell::clickIndustryBgBtn() {
  if (chooseIndustryBlock_) chooseIndustryBlock_();
}

void RKBasicInfoCell::touchesBegan() { P::endEditingAbove(*this); }
