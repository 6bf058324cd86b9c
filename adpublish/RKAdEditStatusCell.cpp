/*
 * Shows three numbered steps in one row, with an arrow between neighbours. The constructor makes
 * all labels grey; setCellWithStatus then colours them up to the current step, and layoutSubviews
 * divides the width among them in reading order.
 */
#include "adpublish/RKAdEditStatusCell.h"

#include "api/Utils.h"

namespace {

// The colour of a step not reached yet, as the cell's layout gives it.
ui::Color statusCellIdleColor() { return ui::Color::rgb255(170, 170, 176); }

std::shared_ptr<ui::Label> statusCellLabel(const std::string& text) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(14));
  label->setTextColor(statusCellIdleColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

RKAdEditStatusCell::RKAdEditStatusCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  editStatusLab_ = statusCellLabel("1 编辑广告");
  previewStatusLab_ = statusCellLabel("2 预览广告");
  parameterStatusLab_ = statusCellLabel("3 投放参数");
  firstArrow_ = statusCellLabel("›");
  secondArrow_ = statusCellLabel("›");
  for (const auto& label : {editStatusLab_, firstArrow_, previewStatusLab_, secondArrow_, parameterStatusLab_}) {
    contentView()->addSubview(label);
  }
}

void RKAdEditStatusCell::setCellWithStatus(long status) {
  const ui::Color current = Utils::colorWithHexString(kCurrentColor);
  // Passed steps turn black and the current one red. Labels after it are not touched, so they keep
  // the colour they had, which is grey on a new cell.
  switch (status) {
    case 0:
      editStatusLab_->setTextColor(current);
      break;
    case 1:
      editStatusLab_->setTextColor(ui::Color::blackColor());
      previewStatusLab_->setTextColor(current);
      break;
    case 2:
      editStatusLab_->setTextColor(ui::Color::blackColor());
      previewStatusLab_->setTextColor(ui::Color::blackColor());
      parameterStatusLab_->setTextColor(current);
      break;
    default:
      break;
  }
}

void RKAdEditStatusCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  const double arrow = 16;
  // The arrows take 16 points apiece and the steps share the rest: at a width of 375 a step gets
  // about 114.3, and the labels start at 0, 114.3, 130.3, 244.7 and 260.7.
  const double step = (area.width() - 2 * arrow) / 3;
  double x = 0;
  for (const auto& label : {editStatusLab_, firstArrow_, previewStatusLab_, secondArrow_, parameterStatusLab_}) {
    const double w = (label == firstArrow_ || label == secondArrow_) ? arrow : step;
    label->setFrame({x, 0, w, area.height()});
    x += w;
  }
}
