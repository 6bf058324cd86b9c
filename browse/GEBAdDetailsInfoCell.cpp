/*
 * Builds and fills a table row that shows an ad's text above one line, with the end date at the
 * left and the like and view counts at the right. The constructor creates the labels once,
 * setCellWithInfo changes their texts and asks for a layout, and layoutSubviews places them from
 * the top down, leaving the lower edge in contentBottom_. fittingHeight runs that same layout for
 * a given width and returns the edge, so measuring and drawing follow one set of rules.
 */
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
  // Infinity and NaN become 0 here, so the division and the date formatter get a finite number.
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

  // The four count labels share a view of their own: one setHidden call hides them together, and
  // one frame moves the group to the right edge.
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
  // The text holds milliseconds and the formatter is given seconds: "1500000000000" is passed on
  // as 1500000000.
  endDateLab_->setText(Format::formatTimeStamp(infoCellNumber(endDate) / 1000, "yyyy-MM-dd"));
  collectCountLab_->setText(collectCount);
  browseCountLab_->setText(browseCount);
  collectAndBrowseView_->setHidden(collectCount.empty());
  setNeedsLayout();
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
    // The gap is 4, but 12 after the like count, which sets the two pairs apart. Widths of 24, 10,
    // 24 and 10 start at 0, 28, 50 and 78, and x ends at 92 with the last gap included.
    x += w + ((*label == collectCountLab_) ? 12 : 4);
    rowWidth = x;
  }
  collectAndBrowseView_->setFrame({width - kInfoCellMargin - rowWidth, y, rowWidth, 18});
  y += 18 + 12;
  contentBottom_ = y;
}

double GEBAdDetailsInfoCell::fittingHeight(double width) {
  // layoutSubviews takes its width from the content view, so the width has to be set before it
  // runs. A row without a height yet gets 100 for the time being.
  setFrame({frame().origin, {width, frame().height() > 0 ? frame().height() : 100}});
  contentView()->setFrame({0, 0, width, frame().height()});
  layoutSubviews();
  return contentBottom_;
}
