/*
 * Sets a row title of fixed width beside a detail text that wraps in the remaining width.
 * setCellWithVipTitle fills the labels and requests a layout, in which the detail's height is
 * measured from its text.
 */
#include "shell/RKAdDetailVipCell.h"

#include "api/Utils.h"

namespace {
constexpr double kVipCellTitleWidth = 70;
}

RKAdDetailVipCell::RKAdDetailVipCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Text taller than the row is cut off at the cell's edge instead of being drawn over its
  // neighbours.
  setClipsToBounds(true);
  vipTitleLab_ = std::make_shared<ui::Label>();
  vipTitleLab_->setFont(ui::Font::systemFontOfSize(14));
  vipTitleLab_->setTextColor(Utils::colorWithHexString("#e3383e"));
  contentView()->addSubview(vipTitleLab_);
  vipDetailLab_ = std::make_shared<DLNLabel>();
  vipDetailLab_->setNumberOfLines(0);
  vipDetailLab_->setFont(ui::Font::systemFontOfSize(14));
  vipDetailLab_->setTextColor(Utils::colorWithHexString("#333333"));
  contentView()->addSubview(vipDetailLab_);
}

void RKAdDetailVipCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Leaves 12 free at the right: 375 - 70 - 12 gives the detail 293.
  const double width = contentView()->bounds().width() - kVipCellTitleWidth - 12;
  vipTitleLab_->setFrame({0, 0, kVipCellTitleWidth, 20});
  vipDetailLab_->setFrame({kVipCellTitleWidth, 1, width, vipDetailLab_->heightForWidth(width)});
}

std::string RKAdDetailVipCell::detailText(const std::string& policy, const std::optional<std::string>& endText) {
  if (endText && !endText->empty()) return policy + "(" + *endText + ")";
  return policy;
}

void RKAdDetailVipCell::setCellWithVipTitle(const std::optional<std::string>& vipTitle,
                                            const std::optional<std::string>& vipDetail,
                                            const std::optional<std::string>& vipEndDate) {
  // An absent title empties the label, so no earlier row title stays behind.
  vipTitleLab_->setText(vipTitle.value_or(""));
  if (vipDetail && !vipDetail->empty()) vipDetailLab_->setText(detailText(*vipDetail, vipEndDate));
  setNeedsLayout();
}
