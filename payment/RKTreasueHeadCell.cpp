/*
 * Builds the wallet's red header and writes three amounts into it. The constructor creates titles
 * and figures, and setCellWithTodayMoney later overwrites the figures with text from
 * RKTreasureAmount. layoutSubviews gives today's income the full width and puts the total and the
 * withdrawable sum in two halves below it. The records link leaves through a callback that the
 * owner sets.
 */
#include "payment/RKTreasueHeadCell.h"

#include "api/Utils.h"
#include "payment/RKTreasureAmount.h"

namespace {

std::shared_ptr<ui::Label> treasureHeadLabel(const std::string& text, double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(Utils::colorWithHexString(color));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

RKTreasueHeadCell::RKTreasueHeadCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  contentView()->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  todayTitle_ = treasureHeadLabel("今日收入(元)", 13, "#ffc9cb");
  todayMoney_ = treasureHeadLabel("0.000", 40, "#ffffff");
  totalTitle_ = treasureHeadLabel("累计收入(元)", 12, "#ffc9cb");
  totalIncome_ = treasureHeadLabel("0.000", 17, "#ffffff");
  usableTitle_ = treasureHeadLabel("可提现金额(元)", 12, "#ffc9cb");
  usableMoney_ = treasureHeadLabel("0.000", 17, "#ffffff");
  for (const auto& label : {todayTitle_, todayMoney_, totalTitle_, totalIncome_, usableTitle_, usableMoney_}) {
    contentView()->addSubview(label);
  }
  recordsBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
  recordsBtn_->setTitle(std::string(kRecordsTitle));
  recordsBtn_->setTitleColor(Utils::colorWithHexString("#ffc9cb"));
  recordsBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  // The callback is looked up at the moment of the tap, so the owner may set or replace it after
  // the cell is built; with none set the tap does nothing.
  recordsBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (recordsAction_) recordsAction_();
  });
  contentView()->addSubview(recordsBtn_);
}

// All three figures are replaced on each call, so a reused cell keeps no amount from its earlier
// use.
void RKTreasueHeadCell::setCellWithTodayMoney(std::optional<double> todayMoney, std::optional<double> totalIncome,
                                             std::optional<double> usableMoney) {
  todayMoney_->setText(RKTreasureAmount::text(todayMoney));
  totalIncome_->setText(RKTreasureAmount::text(totalIncome));
  usableMoney_->setText(RKTreasureAmount::text(usableMoney));
}

void RKTreasueHeadCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  todayTitle_->setFrame({0, 20, w, 20});
  todayMoney_->setFrame({0, 44, w, 56});
  totalTitle_->setFrame({0, 126, w / 2, 20});
  totalIncome_->setFrame({0, 150, w / 2, 26});
  usableTitle_->setFrame({w / 2, 126, w / 2, 20});
  usableMoney_->setFrame({w / 2, 150, w / 2, 26});
  // Leaves a margin of 8 points on the right: the link starts at w - 84 and is 76 wide.
  recordsBtn_->setFrame({w - 84, 8, 76, 24});
}
