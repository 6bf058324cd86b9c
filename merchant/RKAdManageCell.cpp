/*
 * Builds a table row of three equal-width buttons and passes each tap to RKAdManageBlock as a
 * number from 1 to 3.
 */
#include "merchant/RKAdManageCell.h"

#include "platform/ui/Button.h"
#include "shell/UIColor+HexString.h"

RKAdManageCell::RKAdManageCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const char* titles[3] = {"广告管理", "广告分析", "店铺活动"};
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(std::string(titles[i]));
    button->setTitleColor(HexString::colorWithHexString("#333333"));
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    // The number follows the title's position, so reordering the titles changes what each one
    // reports.
    const long tag = i + 1;
    // The action holds a raw pointer to the cell, so it must not fire after the cell is gone.
    button->addAction(ui::ControlEvent::TouchUpInside, [this, tag] { report(tag); });
    contentView()->addSubview(button);
    buttons_[i] = button;
  }
}

void RKAdManageCell::clickAdManageBtn() { report(1); }
void RKAdManageCell::clickADAnalyseBtn() { report(2); }
void RKAdManageCell::clickTimeLimitBtn() { report(3); }

void RKAdManageCell::report(long tag) {
  // With no callback set, the tap is dropped.
  if (RKAdManageBlock) RKAdManageBlock(tag);
}

void RKAdManageCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // A width of 375 puts the buttons at 0, 125 and 250.
  double third = bounds().width() / 3;
  for (int i = 0; i < 3; ++i) buttons_[i]->setFrame({{third * i, 0}, {third, bounds().height()}});
}
