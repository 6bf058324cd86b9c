// The views of the ad detail screen, laid out in code: table and picture layouts, bottom and
// order bars, question panel, tips and the load-failed view.
#include "api/Utils.h"
#include "browse/GEBAdDetailsViewController.h"
#include "platform/ui/Window.h"

namespace GEBAdDetailsViewControllerViews {

ui::Color colorHex(const char* text) { return Utils::colorWithHexString(text); }

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double size, const char* color,
                                     ui::TextAlignment alignment = ui::TextAlignment::Left) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setFont(ui::Font::systemFontOfSize(size));
  l->setTextColor(colorHex(color));
  l->setTextAlignment(alignment);
  return l;
}

std::shared_ptr<ui::Button> makeButton(const std::string& title, const ui::Rect& frame, const char* color,
                                       double size = 15) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setTitle(title);
  b->setTitleColor(colorHex(color));
  b->titleLabel()->setFont(ui::Font::systemFontOfSize(size));
  return b;
}

// A tip starts hidden at full size. Whoever shows it unhides it with alpha 1 and hands it to
// popIn, and fadeOut leaves it hidden with alpha 0.
std::shared_ptr<ui::View> makeTip(const ui::Rect& frame) {
  auto tip = std::make_shared<ui::View>(frame);
  tip->setBackgroundColor(ui::Color::whiteColor());
  tip->setCornerRadius(8);
  tip->setHidden(true);
  return tip;
}

// Escape presses a tip's button that does nothing but close the tip, as it presses an alert's
// plain cancel; a tip's other buttons act, and Escape never presses them.
void escapePresses(const std::shared_ptr<ui::Button>& closeButton) {
  // The button keeps this closure, so a strong pointer in it would make the button hold itself
  // alive. The weak one is locked anew at each press.
  closeButton->setEscapeAction([weak = std::weak_ptr<ui::Button>(closeButton)] {
    if (auto pressed = weak.lock()) pressed->tap();
  });
}

std::shared_ptr<ui::View> makeCover(const ui::Rect& frame) {
  // Lies over an earn button and takes its taps while shown.
  auto cover = std::make_shared<ui::View>(frame);
  cover->setBackgroundColor(ui::Color::white(1, 0.6));
  cover->addTapGesture([] {});
  cover->setHidden(true);
  return cover;
}

// A bar button: an icon left of a label, both inside the button.
void fillBarButton(ui::Button& button, const std::shared_ptr<ui::ImageView>& image, const std::shared_ptr<ui::Label>& label) {
  // Both parts are placed from the button's middle, so the button needs its frame before this
  // runs. In a button 160 wide the icon spans 46 to 68 and the label starts at 72.
  const double w = button.frame().width();
  image->setFrame({w / 2 - 34, 16, 22, 22});
  image->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Icon and label lie over the button. With their own interaction off, a tap on them counts as a
  // tap on the button.
  image->setUserInteractionEnabled(false);
  label->setFrame({w / 2 - 8, 0, 64, button.frame().height()});
  label->setFont(ui::Font::systemFontOfSize(14));
  label->setUserInteractionEnabled(false);
  button.addSubview(image);
  button.addSubview(label);
}

}  // namespace GEBAdDetailsViewControllerViews

namespace gebadviews = GEBAdDetailsViewControllerViews;

// Later subviews lie over earlier ones, so this order is also the stacking: table, picture layout,
// load-failed view, question panel, bars, backdrop, tips. The panel must come before the bars,
// because it slides down behind them when it closes.
void GEBAdDetailsViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const ui::Size size = root->bounds().size;

  detailsTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, size.width, size.height - kBottomBarHeight},
                                                      ui::TableViewStyle::Grouped);
  detailsTableView_->setBackgroundColor(ui::Color::whiteColor());
  detailsTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  detailsTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  detailsTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(detailsTableView_);

  buildPictureLayout();
  buildLoadFailedView();
  buildCommentView();
  buildBottomBars();
  buildTips();
  buildToStoreTip();
  // A progress indicator that exists by now would lie beneath the views just added, so it is
  // lifted above them.
  if (progressHUD()) root->bringSubviewToFront(progressHUD().get());
}

// Builds the layout for an ad shown as one large picture: a head block with title, privilege lines
// and end date inside a scroll view. It stays hidden until applyPictureLayout shows it and adds
// the picture below the head block.
void GEBAdDetailsViewController::buildPictureLayout() {
  const ui::Size size = view()->bounds().size;
  const double top = 64;
  DMScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, top, size.width, size.height - top - kBottomBarHeight});
  DMScrollView_->setHidden(true);
  DMScrollView_->setAlwaysBounceVertical(true);
  view()->addSubview(DMScrollView_);

  DMDetailView_ = std::make_shared<ui::View>(ui::Rect{0, 0, size.width, kHeadBlockHeight});
  DMDetailView_->setBackgroundColor(ui::Color::whiteColor());
  DMScrollView_->addSubview(DMDetailView_);
  DMTitleLab_ = gebadviews::makeLabel({12, 0, size.width - 24, 34}, 16, "#333333");
  DMTitleLab_->setFont(ui::Font::boldSystemFontOfSize(16));
  DMDetailView_->addSubview(DMTitleLab_);

  // Makes a privilege line with a red tag and a text, and writes both views through references
  // into the members passed in. The detail label is created in whatever type its member declares,
  // so the two members need not be plain labels.
  auto privilegeLine = [&](const char* tag, std::shared_ptr<ui::View>& line, auto& detail) {
    line = std::make_shared<ui::View>(ui::Rect{0, 0, size.width, kPrivilegeLineHeight});
    // layoutHeadBlock can give this line a height of 0 while its tag and text keep their own
    // frames. Clipping keeps them from being drawn over what follows.
    line->setClipsToBounds(true);
    auto mark = gebadviews::makeLabel({12, 6, 34, 18}, 11, "#ffffff", ui::TextAlignment::Center);
    mark->setText(tag);
    mark->setBackgroundColor(gebadviews::colorHex("#e3383e"));
    mark->setCornerRadius(3);
    line->addSubview(mark);
    detail = std::make_shared<std::remove_reference_t<decltype(*detail)>>();
    detail->setFrame({54, 0, size.width - 66, kPrivilegeLineHeight});
    detail->setFont(ui::Font::systemFontOfSize(13));
    detail->setTextColor(gebadviews::colorHex("#555555"));
    line->addSubview(detail);
    DMDetailView_->addSubview(line);
  };
  privilegeLine("专享", DMVipDetailView_, DMVipDetailLab_);
  privilegeLine("O币", DMovbVipDetailView_, DMovbVipDetailLab_);
  DMOutdateLab_ = gebadviews::makeLabel({12, 0, size.width - 24, 30}, 13, "#999999");
  DMDetailView_->addSubview(DMOutdateLab_);
  layoutHeadBlock();
}

// Stacks the head block from the heights held in members. applyPictureLayout sets a missing
// privilege's height to 0 and calls this again, so the parts below move up. If a line took 30, the
// end date would start at 94 with both lines and at 64 with one.
void GEBAdDetailsViewController::layoutHeadBlock() {
  // applyPictureLayout sets the width member; until then the view's own width serves.
  const double width = DMDetailViewWidth_ > 0 ? DMDetailViewWidth_ : view()->bounds().width();
  DMDetailView_->setFrame({0, 0, width, DMDetailViewHeight_});
  double y = 34;
  DMVipDetailView_->setFrame({0, y, width, DMVipDetailViewHeight_});
  y += DMVipDetailViewHeight_;
  DMovbVipDetailView_->setFrame({0, y, width, DMovbVipDetailViewHeight_});
  y += DMovbVipDetailViewHeight_;
  DMOutdateLab_->setFrame({12, y, width - 24, 30});
}

// Built hidden, with a button to try again. getAdDetail shows it when a load fails and hides it
// when one succeeds.
void GEBAdDetailsViewController::buildLoadFailedView() {
  const ui::Size size = view()->bounds().size;
  loadFailedView_ = std::make_shared<ui::View>(ui::Rect{0, 64, size.width, size.height - 64 - kBottomBarHeight});
  loadFailedView_->setBackgroundColor(ui::Color::whiteColor());
  loadFailedView_->setHidden(true);
  auto text = gebadviews::makeLabel({0, 150, size.width, 24}, 15, "#969696", ui::TextAlignment::Center);
  text->setText("加载失败，请检查网络后重试");
  loadFailedView_->addSubview(text);
  failedReloadBtn_ = gebadviews::makeButton("重新加载", {(size.width - 120) / 2, 190, 120, 36}, "#969696");
  failedReloadBtn_->setBorderWidth(1);
  failedReloadBtn_->setCornerRadius(4);
  // The handler takes a bare this: the screen holds the button and the button holds the handler,
  // so a strong pointer here would keep all of them alive for good.
  failedReloadBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFailedReloadBtn(); });
  loadFailedView_->addSubview(failedReloadBtn_);
  view()->addSubview(loadFailedView_);
}

void GEBAdDetailsViewController::buildCommentView() {
  const double w = view()->bounds().width();
  commentView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kPanelHeight});
  questionTitleLab_ = gebadviews::makeLabel({12, 4, w - 56, 26}, 14, "#ffffff");
  commentView_->addSubview(questionTitleLab_);
  closeCommentBtn_ = gebadviews::makeButton("收起", {w - 50, 2, 44, 28}, "#ffffff", 13);
  closeCommentBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickHideCommentViewBtn(); });
  commentView_->addSubview(closeCommentBtn_);
  const double bw = (w - 36) / 2;
  // Pointers to the four members let one loop create the buttons and still leave each under its
  // own name for answer().
  std::shared_ptr<ui::Button>* answers[] = {&answerA_, &answerB_, &answerC_, &answerD_};
  for (int i = 0; i < 4; ++i) {
    // i % 2 is the column and i / 2 the row. With a panel 320 wide a button is 142 wide, so the
    // fourth one (i = 3) starts at x 166, y 67.
    auto b = gebadviews::makeButton("", {12 + (i % 2) * (bw + 12), 32.0 + (i / 2) * 35, bw, 30}, "#ffffff", 14);
    // Tags run from 1 to 4 because clickCommentBtn compares the tag with the ad's answer number,
    // and rightAnswer sends it to the service.
    b->setTag(i + 1);
    b->setBorderWidth(1);
    b->setBorderColor(ui::Color::white(1, 0.7));
    b->setCornerRadius(4);
    // The button's own handler needs the button. A raw pointer avoids a button that owns itself
    // through its handler.
    ui::Button* raw = b.get();
    b->addAction(ui::ControlEvent::TouchUpInside, [this, raw] { clickCommentBtn(*raw); });
    commentView_->addSubview(b);
    *answers[i] = b;
  }
  // The error layer starts at 30, under the title and 收起. It covers the four answers and takes
  // their taps during a lock, while the panel can still be closed.
  errorView_ = std::make_shared<ui::View>(ui::Rect{0, 30, w, kPanelHeight - 30});
  errorView_->setBackgroundColor(ui::Color::blackColor());
  errorView_->addTapGesture([] {});
  errorView_->setHidden(true);
  errorLab_ = gebadviews::makeLabel({0, 0, w, kPanelHeight - 30}, 15, "#ffffff", ui::TextAlignment::Center);
  errorView_->addSubview(errorLab_);
  commentView_->addSubview(errorView_);
  view()->addSubview(commentView_);
  // The panel was created at the top of the view; this moves it to the place its constraint stands
  // for.
  layoutCommentView();
}

// Callers change commentViewVerticalConstraint_ first and then run this inside ui::View::animate,
// which makes the panel slide instead of jump. A constraint of 0 would rest the panel's lower edge
// on the bar, and a larger one pushes it further down.
void GEBAdDetailsViewController::layoutCommentView() {
  const ui::Size size = view()->bounds().size;
  // The constant moves the panel's bottom edge down from the top of the bottom bar.
  const double bottom = size.height - kBottomBarHeight - commentViewVerticalConstraint_;
  commentView_->setFrame({0, bottom - kPanelHeight, size.width, kPanelHeight});
  // While the panel is up, Escape presses its 收起; down behind the bottom bar it is not open.
  if (commentViewVerticalConstraint_ == kPanelUp) {
    closeCommentBtn_->setEscapeAction([this] { clickHideCommentViewBtn(); });
  } else {
    closeCommentBtn_->setEscapeAction(nullptr);
  }
}

// Builds two bars in the same place: a plain one with earn and like, and an order bar that adds
// the store button. resetUIData unhides the order bar, whose white ground then covers the plain
// one. Looks, covers and enabled states are set on both, so the visible one is right whichever it
// is.
void GEBAdDetailsViewController::buildBottomBars() {
  const ui::Size size = view()->bounds().size;
  const double w = size.width;
  bottomView_ = std::make_shared<ui::View>(ui::Rect{0, size.height - kBottomBarHeight, w, kBottomBarHeight});
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  auto line = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
  line->setBackgroundColor(gebadviews::colorHex("#dddddd"));
  bottomView_->addSubview(line);
  // The button starts half a point down so that the thin line along the bar's top stays uncovered.
  earnBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0.5, w / 2, kBottomBarHeight - 0.5});
  earnImgView_ = std::make_shared<ui::ImageView>();
  earnLab_ = std::make_shared<ui::Label>();
  gebadviews::fillBarButton(*earnBtn_, earnImgView_, earnLab_);
  earnBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickEarn(); });
  bottomView_->addSubview(earnBtn_);
  likeBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{w / 2, 0.5, w / 2, kBottomBarHeight - 0.5});
  iLikeImgView_ = std::make_shared<ui::ImageView>();
  iLikeLab_ = std::make_shared<ui::Label>();
  gebadviews::fillBarButton(*likeBtn_, iLikeImgView_, iLikeLab_);
  // The button passes itself because clickFavor reads the sender's title to recognise the earned
  // tip's like button. The bar buttons carry their text in a separate label and get no title here.
  likeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFavor(likeBtn_.get()); });
  bottomView_->addSubview(likeBtn_);
  auto middle = std::make_shared<ui::View>(ui::Rect{w / 2, 14, 0.5, kBottomBarHeight - 28});
  middle->setBackgroundColor(gebadviews::colorHex("#dddddd"));
  bottomView_->addSubview(middle);
  // The cover is added after the button, so it lies above it. Both sit in the same bar, so the
  // button's frame fits as it is.
  hiddenEarnBtnView_ = gebadviews::makeCover(earnBtn_->frame());
  bottomView_->addSubview(hiddenEarnBtnView_);
  view()->addSubview(bottomView_);

  specialBottomView_ = std::make_shared<ui::View>(ui::Rect{0, size.height - kBottomBarHeight, w, kBottomBarHeight});
  specialBottomView_->setBackgroundColor(ui::Color::whiteColor());
  specialBottomView_->setHidden(true);
  auto specialLine = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
  specialLine->setBackgroundColor(gebadviews::colorHex("#dddddd"));
  specialBottomView_->addSubview(specialLine);
  // The bar has three columns. The last one takes what is left of the width, so the three add up
  // to w.
  const double third = w / 3;
  specialEarnBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0.5, third, kBottomBarHeight - 0.5});
  specialEarnImgView_ = std::make_shared<ui::ImageView>();
  specialEarnLab_ = std::make_shared<ui::Label>();
  gebadviews::fillBarButton(*specialEarnBtn_, specialEarnImgView_, specialEarnLab_);
  specialEarnBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickEarn(); });
  specialBottomView_->addSubview(specialEarnBtn_);
  specialLikeBtn_ =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{third, 0.5, third, kBottomBarHeight - 0.5});
  specialLikeImgView_ = std::make_shared<ui::ImageView>();
  specialLikeLab_ = std::make_shared<ui::Label>();
  gebadviews::fillBarButton(*specialLikeBtn_, specialLikeImgView_, specialLikeLab_);
  specialLikeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFavor(specialLikeBtn_.get()); });
  specialBottomView_->addSubview(specialLikeBtn_);
  // This title is also the button's state: clickToStoreBtn compares it with kToStoreTitle and
  // kPayBillTitle to choose what a tap does. Change the wording through those constants.
  toStoreBtn_ = gebadviews::makeButton(kToStoreTitle, {2 * third, 0, w - 2 * third, kBottomBarHeight}, "#ffffff", 16);
  toStoreBtn_->setBackgroundColor(gebadviews::colorHex("#e3383e"));
  toStoreBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickToStoreBtn(*toStoreBtn_); });
  specialBottomView_->addSubview(toStoreBtn_);
  specialHiddenEarnBtnView_ = gebadviews::makeCover(specialEarnBtn_->frame());
  specialBottomView_->addSubview(specialHiddenEarnBtnView_);
  view()->addSubview(specialBottomView_);

  // The look of an ad not yet answered or liked, until a record comes.
  for (const auto& image : {earnImgView_, specialEarnImgView_}) image->setImage(ui::Image::named("btn_makemoney_normal"));
  for (const auto& lab : {earnLab_, specialEarnLab_}) {
    lab->setText(kEarnTitle);
    lab->setTextColor(gebadviews::colorHex("#757575"));
  }
  // This touches the like views of both bars, so it has to come after both are built.
  setLikeLook(false);
}

// Enabling and covering are separate switches: when a wrong-answer lock ends the covers go, but
// the buttons stay as they were. They are enabled again when the panel closes or when sending an
// answer fails.
void GEBAdDetailsViewController::setEarnButtonsEnabled(bool enabled) {
  earnBtn_->setEnabled(enabled);
  // The order bar's earn button is the same button in the other bar.
  specialEarnBtn_->setEnabled(enabled);
}

// The covers show during a wrong-answer lock, and for ads that resetUIData bars from earning.
void GEBAdDetailsViewController::setEarnCoversHidden(bool hidden) {
  hiddenEarnBtnView_->setHidden(hidden);
  specialHiddenEarnBtnView_->setHidden(hidden);
}

// Builds the dimmed backdrop and three tips: earned, first earn and profile. The backdrop comes
// first so that these tips, and the store tip built later, lie above it. popIn shows the backdrop
// when its animation ends, and fadeOut hides it again.
void GEBAdDetailsViewController::buildTips() {
  const ui::Size size = view()->bounds().size;
  const double w = size.width;
  bgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, size.height});
  bgView_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  // With an empty handler the backdrop takes the taps beside a tip: they neither close the tip nor
  // reach the screen below.
  bgView_->addTapGesture([] {});
  bgView_->setHidden(true);
  view()->addSubview(bgView_);
  // Tips are centred: in a view 320 wide, x is 20.
  const double tw = 280, x = (w - tw) / 2;

  // Earned tip.
  tipView_ = gebadviews::makeTip({x, 180, tw, 210});
  auto title = gebadviews::makeLabel({0, 24, tw, 24}, 17, "#333333", ui::TextAlignment::Center);
  title->setText("恭喜您，答对了！");
  tipView_->addSubview(title);
  // The amount stays empty here; earned() writes the same text into this label and into
  // firstEarnMoney_.
  earnMoney_ = gebadviews::makeLabel({0, 60, tw, 44}, 32, "#e3383e", ui::TextAlignment::Center);
  earnMoney_->setFont(ui::Font::boldSystemFontOfSize(32));
  tipView_->addSubview(earnMoney_);
  auto hint = gebadviews::makeLabel({0, 108, tw, 20}, 13, "#999999", ui::TextAlignment::Center);
  hint->setText("佣金已存入您的钱包");
  tipView_->addSubview(hint);
  seeAgainBtn_ = gebadviews::makeButton("再看看", {20, 148, 110, 38}, "#757575");
  // Both buttons of this tip end in clickTipBtn, which tells them apart by tag.
  seeAgainBtn_->setTag(kTipCloseTag);
  seeAgainBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickTipBtn(*seeAgainBtn_); });
  tipView_->addSubview(seeAgainBtn_);
  gebadviews::escapePresses(seeAgainBtn_);
  // clickFavor knows this button by its title: from here an ad that is already liked stays liked,
  // where the bar's button would take the like back.
  iLikeBtn_ = gebadviews::makeButton(kLikeAdTitle, {150, 148, 110, 38}, "#e3383e");
  iLikeBtn_->setTag(kTipLikeTag);
  iLikeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickTipBtn(*iLikeBtn_); });
  tipView_->addSubview(iLikeBtn_);
  view()->addSubview(tipView_);

  // First-earn tip.
  firstTipView_ = gebadviews::makeTip({x, 150, tw, 270});
  auto firstTitle = gebadviews::makeLabel({0, 24, tw, 24}, 17, "#333333", ui::TextAlignment::Center);
  firstTitle->setText("恭喜您赚到第一笔佣金！");
  firstTipView_->addSubview(firstTitle);
  firstEarnMoney_ = gebadviews::makeLabel({0, 60, tw, 44}, 32, "#e3383e", ui::TextAlignment::Center);
  firstEarnMoney_->setFont(ui::Font::boldSystemFontOfSize(32));
  firstTipView_->addSubview(firstEarnMoney_);
  auto firstHint = gebadviews::makeLabel({20, 108, tw - 40, 40}, 13, "#999999", ui::TextAlignment::Center);
  firstHint->setNumberOfLines(2);
  firstHint->setText("佣金已存入您的钱包，分享给好友一起赚钱吧");
  firstTipView_->addSubview(firstHint);
  firstTipShareBtn_ = gebadviews::makeButton("分享给好友", {20, 160, tw - 40, 40}, "#ffffff", 16);
  firstTipShareBtn_->setBackgroundColor(gebadviews::colorHex("#e3383e"));
  firstTipShareBtn_->setCornerRadius(4);
  firstTipShareBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFirstTipShare(); });
  firstTipView_->addSubview(firstTipShareBtn_);
  firstTipMoreMoneyBtn_ = gebadviews::makeButton("如何赚更多？", {20, 214, tw - 40, 36}, "#4a90e2", 14);
  firstTipMoreMoneyBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFirstTipGetMoreMoney(); });
  firstTipView_->addSubview(firstTipMoreMoneyBtn_);
  firstTipCloseBtn_ = gebadviews::makeButton("×", {tw - 40, 4, 36, 36}, "#999999", 24);
  firstTipCloseBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFirstTipClose(); });
  firstTipView_->addSubview(firstTipCloseBtn_);
  gebadviews::escapePresses(firstTipCloseBtn_);
  view()->addSubview(firstTipView_);

  // Profile tip.
  editUserInfoTipView_ = gebadviews::makeTip({x, 190, tw, 200});
  auto editTitle = gebadviews::makeLabel({0, 22, tw, 24}, 17, "#333333", ui::TextAlignment::Center);
  editTitle->setText("完善个人资料");
  editUserInfoTipView_->addSubview(editTitle);
  replenishUserInfoTipLab_ = gebadviews::makeLabel({24, 56, tw - 48, 66}, 14, "#757575");
  replenishUserInfoTipLab_->setNumberOfLines(0);
  // setUI reads this text back and sets it again through Utils::formatString, so the wording is
  // changed here, and this has to run before setUI.
  replenishUserInfoTipLab_->setText("您的个人资料还不完整，补充性别、生日、兴趣和收入后才能继续答题赚佣金哦~");
  editUserInfoTipView_->addSubview(replenishUserInfoTipLab_);
  // The white title needs the red ground that setUI gives the button afterwards.
  editUserInfoTipBtn_ = gebadviews::makeButton("立即完善", {24, 138, tw - 48, 40}, "#ffffff", 16);
  editUserInfoTipBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickEditTipSureBtn(); });
  editUserInfoTipView_->addSubview(editUserInfoTipBtn_);
  editUserInfoCloseBtn_ = gebadviews::makeButton("×", {tw - 40, 4, 36, 36}, "#999999", 24);
  editUserInfoCloseBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickEditTipCloseBtn(); });
  editUserInfoTipView_->addSubview(editUserInfoCloseBtn_);
  gebadviews::escapePresses(editUserInfoCloseBtn_);
  view()->addSubview(editUserInfoTipView_);
}

// Builds the tip that explains paying in the store, shown by clickToStoreBtn while the ad has no
// order. It runs after buildTips so that it lies above the shared backdrop.
void GEBAdDetailsViewController::buildToStoreTip() {
  const double w = view()->bounds().width();
  const double tw = 280;
  toStoreTipView_ = gebadviews::makeTip({(w - tw) / 2, 180, tw, 236});
  auto title = gebadviews::makeLabel({0, 20, tw, 24}, 17, "#333333", ui::TextAlignment::Center);
  title->setText("到店优惠买单");
  toStoreTipView_->addSubview(title);
  toStoreDespTopLab_ = gebadviews::makeLabel({24, 54, tw - 48, 66}, 14, "#555555");
  toStoreDespTopLab_->setNumberOfLines(0);
  toStoreDespTopLab_->setText("到店消费后，在这里点击“优惠买单”，即可享受本店专享优惠和O币抵扣。");
  toStoreTipView_->addSubview(toStoreDespTopLab_);
  toStoreBottomLab_ = gebadviews::makeLabel({24, 124, tw - 48, 44}, 12, "#999999");
  toStoreBottomLab_->setNumberOfLines(0);
  toStoreBottomLab_->setText("请在向商家确认消费金额后再买单。");
  toStoreTipView_->addSubview(toStoreBottomLab_);
  toStoreSeeAgainBtn_ = gebadviews::makeButton("再看看", {20, 178, 110, 38}, "#999999");
  // Just the border's width is set here, for this button and for 去买单; their border colours follow
  // in setUI.
  toStoreSeeAgainBtn_->setBorderWidth(1);
  toStoreSeeAgainBtn_->setCornerRadius(4);
  toStoreSeeAgainBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickTostoreSeeAgainBtn(); });
  toStoreTipView_->addSubview(toStoreSeeAgainBtn_);
  gebadviews::escapePresses(toStoreSeeAgainBtn_);
  toStorePayBtn_ = gebadviews::makeButton("去买单", {150, 178, 110, 38}, "#e3383e");
  toStorePayBtn_->setBorderWidth(1);
  toStorePayBtn_->setCornerRadius(4);
  // clickTostorePayBtn may create an order, so Escape is tied to 再看看 and not to this button.
  toStorePayBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickTostorePayBtn(); });
  toStoreTipView_->addSubview(toStorePayBtn_);
  view()->addSubview(toStoreTipView_);
}
