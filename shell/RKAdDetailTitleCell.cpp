/*
 * Shows an ad's title in one wrapping label. A new title only requests a layout; layoutSubviews
 * then measures the text for the current width.
 */
#include "shell/RKAdDetailTitleCell.h"

#include "api/Utils.h"

RKAdDetailTitleCell::RKAdDetailTitleCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  adTitleLab_ = std::make_shared<DLNLabel>();
  adTitleLab_->setNumberOfLines(0);
  adTitleLab_->setFont(ui::Font::boldSystemFontOfSize(17));
  adTitleLab_->setTextColor(Utils::colorWithHexString("#333333"));
  contentView()->addSubview(adTitleLab_);
}

void RKAdDetailTitleCell::layoutSubviews() {
  // Runs first, so that the width below is read after the base class has done its layout.
  ui::TableViewCell::layoutSubviews();
  // A margin of 12 on each side: 375 leaves 351.
  const double width = contentView()->bounds().width() - 24;
  adTitleLab_->setFrame({12, 12, width, adTitleLab_->heightForWidth(width) + 1});
}

void RKAdDetailTitleCell::setCellWithTitle(const std::optional<std::string>& title) {
  if (!title || title->empty()) return;
  adTitleLab_->setAttributedText(Utils::formatString(*title, static_cast<int>(kLineSpacing)));
  setNeedsLayout();
}
