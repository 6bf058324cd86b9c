#include "browse/GEBAdDetailsInfoCell.h"

#include "api/Utils.h"
#include "platform/foundation/Json.h"
#include "shell/NSDate+Format.h"

#include <cmath>

namespace {

constexpr double kInfoCellMargin = 15;

std::shared_ptr<ui::Label> infoCellLabel(double size, const char* color, const std::string& text = "") {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString(color));
  label->setText(text);
  return label;
}

// A text read as a number, as Foundation's doubleValue: leading digits, else 0.
double infoCellNumber(const std::string& text) {
  double value = foundation::doubleValue(Json(text));
  return std::isfinite(value) ? value : 0;
}

}  // namespace

GEBAdDetailsInfoCell::GEBAdDetailsInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto content = contentView();
  infoDetailsLabel_ = std::make_shared<DLNLabel>();
  infoDetailsLabel_->setNumberOfLines(0);
  infoDetailsLabel_->setFont(ui::Font::systemFontOfSize(15));
  infoDetailsLabel_->setTextColor(Utils::colorWithHexString("#333333"));
  content->addSubview(infoDetailsLabel_);

  endDateCaption_ = infoCellLabel(12, "#999999", "截止日期：");
  content->addSubview(endDateCaption_);
  endDateLab_ = infoCellLabel(12, "#999999");
  content->addSubview(endDateLab_);

  collectAndBrowseView_ = std::make_shared<ui::View>();
  content->addSubview(collectAndBrowseView_);
  collectCaption_ = infoCellLabel(12, "#999999", "喜欢");
  collectAndBrowseView_->addSubview(collectCaption_);
  collectCountLab_ = infoCellLabel(12, "#999999");
  collectAndBrowseView_->addSubview(collectCountLab_);
  browseCaption_ = infoCellLabel(12, "#999999", "浏览");
  collectAndBrowseView_->addSubview(browseCaption_);
  browseCountLab_ = infoCellLabel(12, "#999999");
  collectAndBrowseView_->addSubview(browseCountLab_);
}

void GEBAdDetailsInfoCell::setCellWithInfo(const std::string& info, const std::string& endDate,
                                           const std::string& collectCount, const std::string& browseCount) {
  if (!info.empty()) infoDetailsLabel_->setAttributedText(Utils::formatString(info, 8));
  endDateLab_->setText(Format::formatTimeStamp(infoCellNumber(endDate) / 1000, "yyyy-MM-dd"));
  collectCountLab_->setText(collectCount);
  browseCountLab_->setText(browseCount);
  collectAndBrowseView_->setHidden(collectCount.empty());
  setNeedsLayout();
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
  collectCountLab_ = infoCellLabel(13, "#999999");
  collectCountLab_->setTextAlignment(ui::TextAlignment::Right);
  countView_->addSubview(collectCountLab_);
  browseCountLab_ = infoCellLabel(13, "#999999");
  browseCountLab_->setTextAlignment(ui::TextAlignment::Right);
  countView_->addSubview(browseCountLab_);
  contentView()->addSubview(countView_);
}

void GEBAdDetailsInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double width = contentView()->bounds().width();
  double inner = std::max(0.0, width - 2 * kInfoCellMargin);
  double y = 12;
  double textHeight = infoDetailsLabel_->heightForWidth(inner) + 1;
  infoDetailsLabel_->setPreferredMaxLayoutWidth(inner);
  infoDetailsLabel_->setFrame({kInfoCellMargin, y, inner, textHeight});
  y += textHeight + 10;
  double captionWidth = std::ceil(endDateCaption_->sizeThatFits({0, 0}).width);
  endDateCaption_->setFrame({kInfoCellMargin, y, captionWidth, 18});
  endDateLab_->setFrame({kInfoCellMargin + captionWidth, y, 100, 18});
  double x = 0;
  double rowWidth = 0;
  for (auto* label : {&collectCaption_, &collectCountLab_, &browseCaption_, &browseCountLab_}) {
    double w = std::ceil((*label)->sizeThatFits({0, 0}).width);
    (*label)->setFrame({x, 0, w, 18});
    x += w + ((*label == collectCountLab_) ? 12 : 4);
    rowWidth = x;
  }
  collectAndBrowseView_->setFrame({width - kInfoCellMargin - rowWidth, y, rowWidth, 18});
  y += 18 + 12;
  contentBottom_ = y;
}

double GEBAdDetailsInfoCell::fittingHeight(double width) {
  setFrame({frame().origin, {width, frame().height() > 0 ? frame().height() : 100}});
  contentView()->setFrame({0, 0, width, frame().height()});
  layoutSubviews();
  return contentBottom_;
  const double width = contentView()->bounds().width() - 24;
  infoTitleLab_->setFrame({12, 10, width, 20});
  const double infoHeight = infoLab_->heightForWidth(width) + 1;
  infoLab_->setFrame({12, 36, width, infoHeight});
  const double y = 36 + infoHeight + 10;
  endDateTitleLab_->setFrame({12, y, 70, 20});
  endDateLab_->setFrame({82, y, 100, 20});
  countView_->setFrame({width - 168, y, 180, 20});
  collectCountLab_->setFrame({0, 0, 84, 20});
  browseCountLab_->setFrame({90, 0, 78, 20});
}

void GEBAdDetailsInfoCell::setCellWithInfo(const std::optional<std::string>& info,
                                           const std::optional<std::string>& endDate,
                                           const std::optional<std::string>& collectCount,
                                           const std::optional<std::string>& browseCount) {
  if (info && !info->empty()) infoLab_->setAttributedText(Utils::formatString(*info, static_cast<int>(kLineSpacing)));
  const double millis = endDate ? std::strtod(endDate->c_str(), nullptr) : 0;
  endDateLab_->setText(Format::formatTimeStamp(millis / 1000, "yyyy-MM-dd"));
  collectCountLab_->setText("喜欢 " + collectCount.value_or(""));
  browseCountLab_->setText("浏览 " + browseCount.value_or(""));
  countView_->setHidden(!collectCount || collectCount->empty());
  setNeedsLayout();
}
