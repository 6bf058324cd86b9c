/*
 * Draws the head of a shop's page: a blurred background with logo, name, follower count and three
 * counters, and below it a white strip with the balance and two privilege buttons. The constructor
 * builds the views once, setCellWithModel fills them from a shop record, and layoutSubviews
 * stretches them to the current width. Taps are passed on through the cell's block members, which
 * are looked up at the moment of the tap, so the owner can set them after construction.
 */
#include "merchant/RKStoreTopCell.h"

#include "merchant/RKStoreCellImages.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NumberFormat.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageOperations.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

#include <cmath>

namespace {

std::shared_ptr<ui::Label> RKStoreTopCellLabel(double size, const ui::Color& color, bool bold = false) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size));
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

std::shared_ptr<ui::Button> RKStoreTopCellPrivilegeButton(const std::string& title) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle(title);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  button->setTitleColor(HexString::colorWithHexString("#999999"));
  // A running privilege shows in the app's red.
  button->setTitleColor(HexString::colorWithHexString("#e3383e"), ui::ControlStateSelected);
  return button;
}

}  // namespace

RKStoreTopCell::RKStoreTopCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto content = contentView();
  storeBgImg_ = std::make_shared<ui::ImageView>();
  storeBgImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
  storeBgImg_->setClipsToBounds(true);
  storeBgImg_->setBackgroundColor(HexString::colorWithHexString("#b9464a"));
  ui::Image background = ui::Image::named("bg_storephoto");
  storeBgImg_->setImage(background);
  // Blurring needs a picture. Without one the step is skipped and the background colour set above
  // is what shows.
  if (background) {
    storeBgImg_->setImage(ui::ImageOperations::blurred(background, 3, ui::Color::white(0.2, 0.2), 1));
  }
  content->addSubview(storeBgImg_);

  storeLogoImg_ = std::make_shared<ui::ImageView>();
  storeLogoImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
  storeLogoImg_->setClipsToBounds(true);
  storeLogoImg_->setBorderWidth(2);
  storeLogoImg_->setBorderColor(ui::Color::whiteColor());
  storeLogoImg_->setBackgroundColor(ui::Color::white(0.95));
  content->addSubview(storeLogoImg_);

  storeName_ = RKStoreTopCellLabel(17, ui::Color::whiteColor(), true);
  content->addSubview(storeName_);
  followNum_ = RKStoreTopCellLabel(13, ui::Color::whiteColor());
  content->addSubview(followNum_);

  wantGoNumLab_ = RKStoreTopCellLabel(18, ui::Color::whiteColor(), true);
  consumeNumLab_ = RKStoreTopCellLabel(18, ui::Color::whiteColor(), true);
  goodsNumLab_ = RKStoreTopCellLabel(18, ui::Color::whiteColor(), true);
  // The number labels must exist before these calls, because counterButton configures and embeds
  // them. Each call passes the address of a block member and not its present value.
  wantToGoBtn_ = counterButton(wantGoNumLab_, "想去", &wantToGoBlock);
  consumeBtn_ = counterButton(consumeNumLab_, "消费", &consumeBlock);
  goodsListBtn_ = counterButton(goodsNumLab_, "宝贝", &goodsBlock);

  strip_ = std::make_shared<ui::View>();
  strip_->setBackgroundColor(ui::Color::whiteColor());
  content->addSubview(strip_);

  moneyBtn_ = std::make_shared<ui::Button>();
  moneyBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (moneyBlock) moneyBlock();
  });
  auto caption = RKStoreTopCellLabel(12, HexString::colorWithHexString("#999999"));
  caption->setText("可提现余额(元)");
  caption->setFrame({{0, 8}, {150, 16}});
  // The labels lie on top of the button, so they give up touches to let the tap reach it.
  caption->setUserInteractionEnabled(false);
  moneyBtn_->addSubview(caption);
  shopBalanceLab_ = RKStoreTopCellLabel(18, HexString::colorWithHexString("#e3383e"), true);
  shopBalanceLab_->setFrame({{0, 26}, {150, 24}});
  shopBalanceLab_->setUserInteractionEnabled(false);
  moneyBtn_->addSubview(shopBalanceLab_);
  strip_->addSubview(moneyBtn_);

  vipButton_ = RKStoreTopCellPrivilegeButton("专享");
  vipButton_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (VIPBlock) VIPBlock();
  });
  strip_->addSubview(vipButton_);
  ovbVipBtn_ = RKStoreTopCellPrivilegeButton("O币专享");
  ovbVipBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (ovbVipBlock) ovbVipBlock();
  });
  strip_->addSubview(ovbVipBtn_);
}

std::shared_ptr<ui::Button> RKStoreTopCell::counterButton(const std::shared_ptr<ui::Label>& number,
                                                          const std::string& caption, const Block* block) {
  auto button = std::make_shared<ui::Button>();
  // The lambda keeps a pointer to the member, so it sees a block assigned later; a copy would stay
  // as the block was at construction. The pointer is valid only while this cell lives. An unset
  // block makes the tap do nothing.
  button->addAction(ui::ControlEvent::TouchUpInside, [block] {
    if (*block) (*block)();
  });
  number->setUserInteractionEnabled(false);
  // The width of 125 is provisional, as layoutSubviews replaces x and width. The y and height
  // given here are kept.
  number->setFrame({{0, 0}, {125, 24}});
  button->addSubview(number);
  auto captionLabel = RKStoreTopCellLabel(12, ui::Color::white(1, 0.85));
  captionLabel->setText(caption);
  captionLabel->setFrame({{0, 24}, {125, 18}});
  captionLabel->setUserInteractionEnabled(false);
  button->addSubview(captionLabel);
  contentView()->addSubview(button);
  return button;
}

void RKStoreTopCell::setCellWithModel(const RKManagerStoreModel& model) {
  RKStoreCellImages::show(storeLogoImg_, model.logo.value_or(""), "ph_storeadd_logo");
  storeName_->setText(model.name.value_or(""));
  // A missing follower count reads as 0, while the three counters below go blank when their value
  // is missing. Each view is written on every call, so a reused cell shows nothing of the previous
  // shop.
  followNum_->setText("关注 " + (model.favoritedNum ? *model.favoritedNum : std::string("0")));
  wantGoNumLab_->setText(model.likeToShopNum.value_or(""));
  consumeNumLab_->setText(model.orderCount.value_or(""));
  goodsNumLab_->setText(model.goodsOnlineCount.value_or(""));
  shopBalanceLab_->setText(balanceText(model.shopTradeBalance));
  vipButton_->setSelected(privilegeRunsToday(model.privilegeEndTime));
  ovbVipBtn_->setSelected(privilegeRunsToday(model.ovbPrivilegeEndTime));
}

std::string RKStoreTopCell::balanceText(const std::optional<std::string>& shopTradeBalance) {
  // The balance arrives as text in fen, a hundredth of the yuan named in the caption. Any fraction
  // of a fen is cut off before dividing: "12345.9" becomes 12345 and then 123.45.
  double fen = std::trunc(foundation::doubleValue(Json(shopTradeBalance.value_or(""))));
  return foundation::NumberFormat::decimal(fen / 100.0);
}

bool RKStoreTopCell::privilegeRunsToday(const std::optional<std::string>& endTime) {
  // A missing or empty end time means the privilege does not run.
  if (!endTime || endTime->empty()) return false;
  // The end time is in milliseconds and the formatter takes seconds, so "1700000000000" becomes
  // 1700000000.
  double end = foundation::doubleValue(Json(*endTime)) / 1000.0;
  // Both days are formatted as year, month, day with padded digits, so comparing the texts orders
  // them like dates: month 09 sorts before month 10. The time of day is dropped, so a privilege
  // that ended earlier today still counts as running until the day is over.
  return Format::formatTimeStamp(end, "yyyy.MM.dd") >= Format::formatDate(foundation::now(), "yyyy.MM.dd");
}

void RKStoreTopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  double width = bounds().width();
  storeBgImg_->setFrame({{0, 0}, {width, 250}});
  const double logo = 72;
  // At a width of 375 the logo starts at x 151.5 and covers y 70 to 142, which leaves six points
  // above the name.
  storeLogoImg_->setFrame({{(width - logo) / 2, 70}, {logo, logo}});
  storeLogoImg_->setCornerRadius(logo / 2);
  storeName_->setFrame({{10, 148}, {width - 20, 22}});
  followNum_->setFrame({{10, 172}, {width - 20, 18}});
  double third = width / 3;
  wantToGoBtn_->setFrame({{0, 200}, {third, 44}});
  consumeBtn_->setFrame({{third, 200}, {third, 44}});
  goodsListBtn_->setFrame({{2 * third, 200}, {third, 44}});
  for (const auto& button : {wantToGoBtn_, consumeBtn_, goodsListBtn_}) {
    for (const auto& sub : button->subviews()) {
      // Number and caption are stretched over the whole button, where their centred text lines up.
      // Only x and width change; y and height stay as counterButton set them.
      if (std::dynamic_pointer_cast<ui::Label>(sub)) sub->setFrame({{0, sub->frame().y()}, {third, sub->frame().height()}});
    }
  }
  // The strip begins where the 250 point background ends and is 58 high, so the row needs 308
  // points to show the cell whole.
  strip_->setFrame({{0, 250}, {width, 58}});
  moneyBtn_->setFrame({{0, 0}, {width / 2, 58}});
  for (const auto& sub : moneyBtn_->subviews()) {
    if (std::dynamic_pointer_cast<ui::Label>(sub)) sub->setFrame({{0, sub->frame().y()}, {width / 2, sub->frame().height()}});
  }
  vipButton_->setFrame({{width / 2, 0}, {width / 4, 58}});
  // The strip is split into a half and two quarters: at 375 the balance takes 187.5 and each
  // privilege button 93.75.
  ovbVipBtn_->setFrame({{width * 3 / 4, 0}, {width / 4, 58}});
}
