/*
 * Creates the labels once, fills them from optional strings and places them at computed frames.
 * The constructor builds the subviews; setCellWithInfo changes only texts and the visibility of
 * the counts, then requests a layout. layoutSubviews measures the description at the current width
 * and puts the date and counts below it.
 */
#include "shell/GEBAdDetailsInfoCell.h"

#include "api/Utils.h"
#include "shell/NSDate+Format.h"

#include <cstdlib>

namespace {

std::shared_ptr<ui::Label> infoCellLabel(double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString(color));
  return label;
}

}  // namespace

GEBAdDetailsInfoCell::GEBAdDetailsInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  infoTitleLab_ = infoCellLabel(14, "#999999");
  infoTitleLab_->setText("广告详情");
  contentView()->addSubview(infoTitleLab_);
  infoLab_ = std::make_shared<DLNLabel>();
  // Zero lifts the line limit, which also switches on DLNLabel's width tracking and extra point.
  infoLab_->setNumberOfLines(0);
  infoLab_->setFont(ui::Font::systemFontOfSize(14));
  infoLab_->setTextColor(Utils::colorWithHexString("#555555"));
  contentView()->addSubview(infoLab_);
  endDateTitleLab_ = infoCellLabel(13, "#999999");
  endDateTitleLab_->setText("截止日期：");
  contentView()->addSubview(endDateTitleLab_);
  endDateLab_ = infoCellLabel(13, "#999999");
  contentView()->addSubview(endDateLab_);

  countView_ = std::make_shared<ui::View>();
  // The counts show as received; their captions are labels of their own.
  for (const char* caption : {"喜欢", "浏览"}) {
    auto label = infoCellLabel(13, "#999999");
    label->setText(caption);
    countView_->addSubview(label);
    countCaptions_.push_back(label);
  }
  collectCountLab_ = infoCellLabel(13, "#999999");
  countView_->addSubview(collectCountLab_);
  browseCountLab_ = infoCellLabel(13, "#999999");
  countView_->addSubview(browseCountLab_);
  contentView()->addSubview(countView_);
}

void GEBAdDetailsInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().width() - 24;
  infoTitleLab_->setFrame({12, 10, width, 20});
  // The added point matches DLNLabel's intrinsicContentSize. A text 40 high gives infoHeight 41
  // and puts the next row at 36 + 41 + 10 = 87.
  const double infoHeight = infoLab_->heightForWidth(width) + 1;
  infoLab_->setFrame({12, 36, width, infoHeight});
  const double y = 36 + infoHeight + 10;
  endDateTitleLab_->setFrame({12, y, 70, 20});
  endDateLab_->setFrame({82, y, 100, 20});
  // Ends where the description ends: a content width of 375 gives width 351, so the area spans 183
  // to 363.
  countView_->setFrame({width - 168, y, 180, 20});
  // The indices follow the constructor's caption loop: likes first, then views.
  countCaptions_[0]->setFrame({0, 0, 30, 20});
  collectCountLab_->setFrame({30, 0, 54, 20});
  countCaptions_[1]->setFrame({90, 0, 30, 20});
  browseCountLab_->setFrame({120, 0, 48, 20});
}

void GEBAdDetailsInfoCell::setCellWithInfo(const std::optional<std::string>& info,
                                           const std::optional<std::string>& endDate,
                                           const std::optional<std::string>& collectCount,
                                           const std::optional<std::string>& browseCount) {
  if (info && !info->empty()) infoLab_->setAttributedText(Utils::formatString(*info, static_cast<int>(kLineSpacing)));
  // An absent date, or text without a leading number, becomes 0 and is formatted as the start of
  // 1970 UTC.
  const double millis = endDate ? std::strtod(endDate->c_str(), nullptr) : 0;
  endDateLab_->setText(Format::formatTimeStamp(millis / 1000, "yyyy-MM-dd"));
  collectCountLab_->setText(collectCount.value_or(""));
  browseCountLab_->setText(browseCount.value_or(""));
  // The captions are subviews of countView_, so they hide along with the numbers.
  countView_->setHidden(!collectCount || collectCount->empty());
  setNeedsLayout();
}
