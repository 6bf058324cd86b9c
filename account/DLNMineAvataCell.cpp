/*
 * Builds the header cell of the user's page once in the constructor, fills it in
 * setCellWithAvataImg and places everything in layoutSubviews. Taps are passed on to blocks the
 * owner sets, and a tap without a block does nothing. The three counter buttons, their captions
 * and their numbers are tied together by tag, while their order on screen is a separate matter of
 * the layout. The badge's width is shared state: setRealName writes it and the layout uses it to
 * limit the name.
 */
#include "account/DLNMineAvataCell.h"

#include "platform/net/ImageCache.h"
#include "shell/RKRealNameMark.h"
#include "shell/UIColor+HexString.h"

namespace {

// Height of the coloured upper part. The counters get the rest of the cell: 230 - 150 = 80.
constexpr double kBgHeight = 150;
constexpr double kAvatarSize = 70;

ui::Color mineAvataHex(const std::string& hex) { return HexString::colorWithHexString(hex); }

}  // namespace

DLNMineAvataCell::DLNMineAvataCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto content = contentView();
  bgView_ = std::make_shared<ui::View>();
  content->addSubview(bgView_);

  avataImgView_ = std::make_shared<ui::ImageView>();
  avataImgView_->setBackgroundColor(mineAvataHex("#f0a0a3"));
  avataImgView_->setBorderWidth(2);
  avataImgView_->setBorderColor(ui::Color::whiteColor());
  avataImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  avataImgView_->setUserInteractionEnabled(true);
  // The handlers in this constructor capture the bare cell, so the subviews must not deliver taps
  // after the cell is gone.
  avataImgView_->addTapGesture([this] { clickHeadIcon(); });
  content->addSubview(avataImgView_);

  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setFont(ui::Font::boldSystemFontOfSize(18));
  nameLabel_->setTextColor(ui::Color::whiteColor());
  content->addSubview(nameLabel_);

  realNameButton_ = std::make_shared<ui::Button>();
  realNameButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  realNameButton_->setTitleColor(ui::Color::whiteColor());
  realNameButton_->setCornerRadius(9);
  realNameButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { realNameCheck(*realNameButton_); });
  content->addSubview(realNameButton_);

  setButton_ = std::make_shared<ui::Button>();
  setButton_->setTitle(std::string(kSetTitle));
  setButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  setButton_->setTitleColor(ui::Color::whiteColor());
  setButton_->setBorderWidth(1);
  setButton_->setBorderColor(ui::Color::white(1, 0.7));
  setButton_->setCornerRadius(12);
  setButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickSetBtn(); });
  content->addSubview(setButton_);

  // A hint under the avatar that fades away a few seconds after the header is shown.
  tipView_ = std::make_shared<ui::View>();
  tipView_->setBackgroundColor(ui::Color::white(0, 0.35));
  tipView_->setCornerRadius(10);
  auto tip = std::make_shared<ui::Label>(ui::Rect(0, 0, 110, 20));
  tip->setText("点击头像编辑资料");
  tip->setFont(ui::Font::systemFontOfSize(11));
  tip->setTextColor(ui::Color::whiteColor());
  tip->setTextAlignment(ui::TextAlignment::Center);
  tipView_->addSubview(tip);
  content->addSubview(tipView_);

  // The captions are indexed by tag, so their order must match kToStoreTag, kLikeAdTag and
  // kStoreTag, not the order seen on screen.
  const char* captions[3] = {"到店消费", "喜欢的广告", "关注的店铺"};
  for (int tag = 0; tag < 3; ++tag) {
    auto button = std::make_shared<ui::Button>();
    button->setTag(tag);
    // The button is looked up by tag when tapped; capturing its own shared pointer in its action
    // would make it keep itself alive.
    button->addAction(ui::ControlEvent::TouchUpInside, [this, tag] { clickCellBtn(*counterButtons_[tag]); });
    content->addSubview(button);
    counterButtons_[tag] = button;
    auto caption = std::make_shared<ui::Label>();
    caption->setText(captions[tag]);
    caption->setFont(ui::Font::systemFontOfSize(13));
    caption->setTextColor(mineAvataHex("#999999"));
    caption->setTextAlignment(ui::TextAlignment::Center);
    // Captions and numbers take no touches, so that a tap on them counts as a tap on the button
    // around them.
    caption->setUserInteractionEnabled(false);
    button->addSubview(caption);
    captions_[tag] = caption;
  }
  // Makes a number label inside the button with the given tag, so it can only be used after the
  // loop above has created the buttons. Each number reads 0 until data arrives.
  auto counter = [&](int tag) {
    auto label = std::make_shared<ui::Label>();
    label->setText("0");
    label->setFont(ui::Font::boldSystemFontOfSize(20));
    label->setTextColor(mineAvataHex("#333333"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    counterButtons_[tag]->addSubview(label);
    return label;
  };
  toStoreCount_ = counter(kToStoreTag);
  likeAdCount_ = counter(kLikeAdTag);
  storeCount_ = counter(kStoreTag);
  storeNewMark_ = std::make_shared<ui::ImageView>();
  storeNewMark_->setBackgroundColor(mineAvataHex("#e3383e"));
  // Half of the 8 point size the layout gives the mark, which makes it a round dot.
  storeNewMark_->setCornerRadius(4);
  storeNewMark_->setHidden(true);
  storeNewMark_->setUserInteractionEnabled(false);
  counterButtons_[kStoreTag]->addSubview(storeNewMark_);

  bottomLine_ = std::make_shared<ui::View>();
  bottomLine_->setBackgroundColor(mineAvataHex("#dddddd"));
  content->addSubview(bottomLine_);

  // What the layout file's wake-up did.
  avataImgView_->setCornerRadius(kAvatarSize / 2);
  // The corner radius of 35 on a square of 70 gives a circle, and clipping cuts the picture to it.
  avataImgView_->setClipsToBounds(true);
  bgView_->setBackgroundColor(mineAvataHex("#e3383e"));
  realNameButton_->setBackgroundColor(mineAvataHex("#cccccc"));
  setNeedsLayout();
}

// A tag outside 0 to 2 falls back to the first button: both -1 and 3 return the one with tag 0.
const std::shared_ptr<ui::Button>& DLNMineAvataCell::counterButton(int tag) const {
  return counterButtons_[tag < 0 || tag > 2 ? 0 : tag];
}

// The friendCount text goes to the go-to-shop counter. Only the followed-shops text is tested for
// being empty; an empty text for either of the other two blanks its label.
void DLNMineAvataCell::setCellWithAvataImg(const std::string& avatarUrl, const std::string& name,
                                          const std::string& favStoreCount, const std::string& friendCount,
                                          const std::string& likeAdCount, bool storeNewMark, bool isRealName) {
  net::ImageCache::shared().setImage(avataImgView_, avatarUrl);
  nameLabel_->setText(name);
  if (!favStoreCount.empty()) storeCount_->setText(favStoreCount);
  toStoreCount_->setText(friendCount);
  likeAdCount_->setText(likeAdCount);
  storeNewMark_->setHidden(!storeNewMark);
  // The badge set here lasts until the next layout pass, which is requested just below and sets it
  // again from the stored record.
  setRealName(isRealName);
  setNeedsLayout();
}

// Sets title, colour and width together. The longer unverified title needs 54 points and the
// verified one 36; the new width reaches the screen with the next layout.
void DLNMineAvataCell::setRealName(bool verified) {
  realNameWidth_ = verified ? 36 : 54;
  realNameButton_->setTitle(std::string(verified ? kVerifiedTitle : kUnverifiedTitle));
  realNameButton_->setBackgroundColor(mineAvataHex(verified ? "#ffae40" : "#cccccc"));
}

void DLNMineAvataCell::layoutSubviews() {
  // This has to come before the frames are worked out, because it sets the badge width used for
  // the name and the badge.
  setRealName(RKRealNameMark::storedUserIsVerified());
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  bgView_->setFrame({0, 0, w, kBgHeight});
  avataImgView_->setFrame({20, 30, kAvatarSize, kAvatarSize});
  tipView_->setFrame({10, 108, 110, 20});
  const double nameX = 20 + kAvatarSize + 15;
  // The name takes its natural width, but no more than leaves room for the badge and a margin of
  // 20. With w = 375 and the 54 point badge the limit is 375 - 105 - 20 - 54 - 8 = 188, and the
  // badge then ends at 105 + 188 + 8 + 54 = 355.
  double nameWidth = std::min(nameLabel_->sizeThatFits({0, 24}).width, w - nameX - 20 - realNameWidth_ - 8);
  nameLabel_->setFrame({nameX, 43, nameWidth, 24});
  realNameButton_->setFrame({nameX + nameWidth + 8, 46, realNameWidth_, 18});
  setButton_->setFrame({w - 85, 10, 75, 24});
  const double third = w / 3;
  // The order on screen from left to right, which differs from the tag order. With w = 375 the
  // followed shops start at 0, the go-to-shop counter at 125 and the liked ads at 250.
  const int order[3] = {kStoreTag, kToStoreTag, kLikeAdTag};
  for (int i = 0; i < 3; ++i) {
    auto& button = counterButtons_[order[i]];
    button->setFrame({third * i, kBgHeight, third, kHeight - kBgHeight});
    captions_[order[i]]->setFrame({0, 44, third, 20});
  }
  // These frames are relative to the buttons. The numbers span 14 to 42 and the captions start at
  // 44, so the two do not overlap.
  for (auto* label : {&storeCount_, &toStoreCount_, &likeAdCount_}) (*label)->setFrame({0, 14, third, 28});
  // The dot sits 24 points right of the button's centre, beside the number: at 86.5 when a third
  // is 125.
  storeNewMark_->setFrame({third / 2 + 24, 14, 8, 8});
  bottomLine_->setFrame({0, kHeight - 0.5, w, 0.5});
}

void DLNMineAvataCell::clickHeadIcon() {
  if (clickHeadIconBlock_) clickHeadIconBlock_();
}

// The tag alone selects the block, so a button must keep the tag it got in the constructor. An
// unknown tag is ignored.
void DLNMineAvataCell::clickCellBtn(const ui::Button& sender) {
  switch (sender.tag()) {
    case kToStoreTag:
      if (clicktoStoreListBlock_) clicktoStoreListBlock_();
      break;
    case kLikeAdTag:
      if (clickLikeAdBlock_) clickLikeAdBlock_();
      break;
    case kStoreTag:
      if (clickStoreBlock_) clickStoreBlock_();
      break;
    default:
      break;
  }
}

void DLNMineAvataCell::clickSetBtn() {
  if (clickSetBtnBlock_) clickSetBtnBlock_();
}

// Unlike the other taps this one passes the button along, so the handler can work with the badge
// itself.
void DLNMineAvataCell::realNameCheck(ui::Button& sender) {
  if (realNameCheckHandler_) realNameCheckHandler_(sender);
}
