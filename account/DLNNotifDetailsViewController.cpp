/*
 * Builds a page that shows one notice as three stacked texts, and a list cell that arranges a
 * notice beside an icon and a button. The page reads its texts once, while the view loads: it
 * creates the labels, fills them and only then measures and places them. The cell works its frames
 * out again on each layout pass, from the content width and the current button width.
 */
#include "account/DLNNotifDetailsViewController.h"

#include "shell/UIColor+HexString.h"

void DLNNotifDetailsViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  titleLabel_ = std::make_shared<DLNLabel>();
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setFont(ui::Font::boldSystemFontOfSize(17));
  titleLabel_->setText(kTitlePlaceholder);
  root->addSubview(titleLabel_);
  timeLabel_ = std::make_shared<ui::Label>();
  timeLabel_->setFont(ui::Font::systemFontOfSize(12));
  timeLabel_->setTextColor(HexString::colorWithHexString("#999999"));
  root->addSubview(timeLabel_);
  detailsLabel_ = std::make_shared<DLNLabel>();
  detailsLabel_->setNumberOfLines(0);
  detailsLabel_->setFont(ui::Font::systemFontOfSize(15));
  detailsLabel_->setTextColor(HexString::colorWithHexString("#333333"));
  detailsLabel_->setText(kDetailsPlaceholder);
  root->addSubview(detailsLabel_);
  // The order is title, text, time, so entry 1 goes to the lower label and entry 2 to the one
  // between. With fewer than three entries nothing is taken over and the time stays unset; entries
  // past the third are ignored.
  if (dataAry_.size() >= 3) {
    titleLabel_->setText(dataAry_[0]);
    detailsLabel_->setText(dataAry_[1]);
    timeLabel_->setText(dataAry_[2]);
  }
  // The frames depend on the text heights, so this has to come after the last setText.
  layoutLabels();
}

// Stacks the labels downwards, each starting where the one above ends. With a view 320 wide, w is
// 290; a title measuring 20 gets height 21, which puts the time at 79 + 21 + 8 = 108 and the
// details at 108 + 18 + 12 = 138.
void DLNNotifDetailsViewController::layoutLabels() {
  const double w = view()->bounds().width() - 30;
  double y = 64 + 15;
  double h = titleLabel_->heightForWidth(w) + 1;
  titleLabel_->setFrame({15, y, w, h});
  y += h + 8;
  timeLabel_->setFrame({15, y, w, 18});
  y += 18 + 12;
  detailsLabel_->setFrame({15, y, w, detailsLabel_->heightForWidth(w) + 1});
}

DLNMyNotifCell::DLNMyNotifCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  iconImgView_ = std::make_shared<ui::ImageView>();
  iconImgView_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  iconImgView_->setCornerRadius(20);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::systemFontOfSize(15));
  timeLabel_ = std::make_shared<ui::Label>();
  timeLabel_->setFont(ui::Font::systemFontOfSize(12));
  timeLabel_->setTextColor(HexString::colorWithHexString("#999999"));
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  detailsLabel_ = std::make_shared<ui::Label>();
  detailsLabel_->setFont(ui::Font::systemFontOfSize(13));
  detailsLabel_->setTextColor(HexString::colorWithHexString("#666666"));
  checkBtn_ = std::make_shared<ui::Button>();
  checkBtn_->setTitle(std::string("查看"));
  checkBtn_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  checkBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{iconImgView_, titleLabel_, timeLabel_, detailsLabel_, checkBtn_}) {
    contentView()->addSubview(v);
  }
}

// The upper line splits at w - 100 between title and time, while the lower line gives the details
// what the button leaves. At w = 320 and a button of 60, the details end at 65 + 185 = 250 and the
// button starts at 255; a wider button narrows only the details.
void DLNMyNotifCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  iconImgView_->setFrame({15, 12, 40, 40});
  titleLabel_->setFrame({65, 10, w - 65 - 100, 22});
  timeLabel_->setFrame({w - 100, 10, 90, 22});
  detailsLabel_->setFrame({65, 34, w - 65 - btnWidth_ - 10, 20});
  checkBtn_->setFrame({w - btnWidth_ - 5, 32, btnWidth_, 24});
}
