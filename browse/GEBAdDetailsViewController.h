/*
 * Declares the controller behind the ad detail screen, which also acts as data source and delegate
 * of its own table. The inputs arrive through withArguments() or the setters, the fetched record
 * is kept in adDetail_, and layout, answering, liking and the shop actions are separate methods
 * that share this one record. The offsets and heights of the layout are kept as plain numbers
 * beside the views. The table layout and the picture layout exist side by side as fields, and so
 * do two sets of earn and like controls, so a change of state has to suit both.
 */
#pragma once

#include "model/browse/RKAdModel.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/Coordinate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/DLNLabel.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A forward declaration is enough here because storeCell() only names the type inside a
// shared_ptr. Code that calls methods on the cell must include the cell's own header.
class RKAdDetailStoreInfoCell;

// One merchant ad: the consumer reads it (a table of rows, or for ads of type 1 a long picture
// under a head block), answers its question to earn (a wrong answer locks the ad for 60 seconds),
// likes it, follows, calls and visits its shop, shares it and goes to the shop with a discounted
// bill. The ad is fetched again every time the screen appears.
class GEBAdDetailsViewController : public RKBaseController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  using AdDetailBlock = std::function<void(const std::string& adId, bool isComment, long row)>;

  static constexpr const char* kStoryboard = "RKBrowse";
  // The shop screen opens this one through ScreenFactory with the same two texts written out as
  // literals, so a change to kStoryboard or kIdentifier has to be made there as well.
  static constexpr const char* kIdentifier = "GEBAdDetailsViewController";

  // Fixed texts the screen shows.
  static constexpr const char* kLoadFailedMessage = "广告详情获取失败";
  static constexpr const char* kPublicWelfareTitle = "此广告为公益广告";
  static constexpr const char* kEarnTitle = "赚佣金";
  static constexpr const char* kEarnedTitle = "已赚佣金";
  static constexpr const char* kLikeTitle = "我喜欢";
  static constexpr const char* kLikedTitle = "已喜欢";
  static constexpr const char* kLikeAdTitle = "点赞广告";
  static constexpr const char* kToStoreTitle = "我要到店";
  static constexpr const char* kPayBillTitle = "优惠买单";
  static constexpr const char* kLikedToast = "已添加到心动广告中，消费时向商家展示就可享受Orvalo友折扣";
  static constexpr const char* kFollowedToast = "关注商家成功";
  static constexpr const char* kWrongAnswerText = "答案错误，请静候60秒之后再来作答~";

  // User defaults of the guides and the first earn.
  static constexpr const char* kGuideShownKey = "USERDEFAULTS_ISSHOW_GUIDE_AD_DETAIL";
  // Both keys name values that outlive the app's run. If a key's text is changed, the value stored
  // under the old text is no longer found, and a user who has already passed that point counts as
  // new again. The text of this one speaks of a share guide, but it is the mark of the first earn.
  static constexpr const char* kFirstEarnShownKey = "USERDEFAULTS_ISSHOW_GUIDE_AD_SHARE";

  // Seconds a wrong answer locks its ad.
  static constexpr int kLockSeconds = 60;
  // The question panel's offset: up, and down behind the bottom bar.
  static constexpr double kPanelUp = 0;
  // Lies 105 points from kPanelUp, 3 more than the 102 of kPanelHeight, so the lowered panel has
  // moved by more than its whole height. If the panel grows, this offset must grow with it, or a
  // strip of the panel stays where it was.
  static constexpr double kPanelDown = -105;
  static constexpr double kBottomBarHeight = 55;
  static constexpr double kPanelHeight = 102;
  // Head block heights of the picture layout.
  static constexpr double kHeadBlockHeight = 124;
  static constexpr double kPrivilegeLineHeight = 30;

  // Tags of the earned tip's buttons, the picture viewer's image and the bar buttons.
  static constexpr int kTipCloseTag = 0;
  // Tag values are distinct only within their own group: this one and kShareBarButtonTag are both
  // 1. A handler may therefore compare a tag only with the constants of the group its sender
  // belongs to.
  static constexpr int kTipLikeTag = 1;
  static constexpr int kViewerImageTag = 100;
  static constexpr int kShareBarButtonTag = 1;
  static constexpr int kBackBarButtonTag = 2;

  // The screen from the factory's arguments: "adId", "shopDistance", "rowInAdArr", "currentCity",
  // "adType" and "isFromCollectStore" (ids and numbers as text or number).
  static std::shared_ptr<GEBAdDetailsViewController> withArguments(const Json& arguments);

  // The body runs while the fields still exist, which makes it the last point where this class can
  // reach the guide views it has put in the window.
  ~GEBAdDetailsViewController() override;

  // ---- inputs ----
  const std::string& adId() const { return adId_; }
  // Only stores the id. It starts no fetch and leaves adDetail_ alone, so after a change the
  // record may still belong to the former ad until the next fetch is answered.
  void setAdId(const std::string& adId) { adId_ = adId; }
  const std::string& shopDistance() const { return shopDistance_; }
  void setShopDistance(const std::string& distance) { shopDistance_ = distance; }
  long rowInAdArr() const { return rowInAdArr_; }
  // Position of the ad in the list of the screen that opened this one, counted from 0 as in a
  // table's index path. The default is also 0, so a row that was never set can't be told from the
  // first row.
  void setRowInAdArr(long row) { rowInAdArr_ = row; }
  bool isFromCollectStore() const { return isFromCollectStore_; }
  // The shop screen always passes true, so that an ad reached through its shop is for reading only
  // and can't be answered for money.
  void setIsFromCollectStore(bool fromCollect) { isFromCollectStore_ = fromCollect; }
  const std::string& adType() const { return adType_; }
  // Kept as text, like the other ids. The shop screen passes neither this nor the city when it
  // opens an ad, so code that reads them must cope with both being absent.
  void setAdType(const std::string& type) { adType_ = type; }
  const std::string& currentCity() const { return currentCity_; }
  void setCurrentCity(const std::string& city) { currentCity_ = city; }
  // Called after a right answer with the ad's id, true and the row it was opened from.
  void setAdDetailBlock(AdDetailBlock block) { adDetailBlock_ = std::move(block); }

  // ---- lifecycle ----
  void viewDidLoad() override;
  // Runs again each time a screen pushed on top is closed, not just on first opening. Work that
  // must happen once, such as building views, belongs in viewDidLoad().
  void viewWillAppear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  // ---- loading and layout ----
  void setUI();
  void getAdDetail();
  void resetUIData();
  void clickFailedReloadBtn();
  void showHeadImg();
  void clickBgBtn();

  // ---- answering and earning ----
  void clickEarn();
  // The sender is a reference, so this handler can't be called without a button. clickFavor()
  // takes a pointer instead, and has to allow for null before it uses its sender.
  void clickCommentBtn(ui::Button& sender);
  void clickHideCommentViewBtn();

  // ---- guides and tips ----
  void showEarnGuide();
  void clickEarnGuideBgBtn();
  void showCommentGuide();
  void clickCommentGuideBgBtn();
  // Serves more than one button of the earned tip. The sender's tag, kTipCloseTag or kTipLikeTag,
  // tells them apart, so a button wired to this handler needs its tag set.
  void clickTipBtn(ui::Button& sender);
  void clickFirstTipShare();
  void clickFirstTipClose();
  void clickFirstTipGetMoreMoney();
  void clickEditTipCloseBtn();
  void clickEditTipSureBtn();

  // ---- liking ----
  void clickFavor(ui::Button* sender);

  // ---- actions ----
  void switchToStore();
  void switchToMap();
  void clickAskBtn();
  void clickFollowStore();
  void clickShare();
  void toShare();
  void clickToStoreBtn(ui::Button& sender);
  void clickTostoreSeeAgainBtn();
  void clickTostorePayBtn();

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 2; }
  // The counts are fixed and don't depend on adDetail_. The table may therefore ask for all six
  // rows before an ad has arrived, and cellForRow() and heightForRow() must cope with a null
  // record. A row with nothing to show can't be left out of the count; it can only be hidden
  // through its cell or its height.
  int numberOfRows(ui::TableView&, int section) override { return section == 0 ? 5 : 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // 0.01 stands for no visible header. It is kept above zero because a grouped table in the UIKit
  // manner takes a height of 0 as a request for its default height. The second section gets a real
  // gap of 12 points.
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 0.01 : 12; }
  // The same tiny height for both sections, for the same reason as the first header's.
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // ---- what tests and neighbours read ----
  const std::shared_ptr<RKAdModel>& adDetail() const { return adDetail_; }
  // Returns a copy, so a caller that keeps it doesn't see later changes of the position.
  sdk::Coordinate locPt() const { return locPt_; }
  bool isShowEarnGuide() const { return isShowEarnGuide_; }
  bool isShowCommentGuide() const { return isShowCommentGuide_; }
  // Compare the result with kPanelUp and kPanelDown to learn whether the question panel is open.
  // Before any change it equals kPanelDown.
  double commentViewVerticalConstraint() const { return commentViewVerticalConstraint_; }
  double headBlockHeight() const { return DMDetailViewHeight_; }
  // The tips' pop-in target: 0.8 on a phone whose longer side is 568 points or less, else 1.0.
  static double tipScale();

  // This accessor and those below return a reference to the field itself, which is null until the
  // view has been created. Copy the pointer if the view has to outlive the screen.
  const std::shared_ptr<ui::TableView>& detailsTableView() const { return detailsTableView_; }
  const std::shared_ptr<ui::ScrollView>& DMScrollView() const { return DMScrollView_; }
  const std::shared_ptr<ui::View>& DMDetailView() const { return DMDetailView_; }
  const std::shared_ptr<ui::Label>& DMTitleLab() const { return DMTitleLab_; }
  const std::shared_ptr<ui::View>& DMVipDetailView() const { return DMVipDetailView_; }
  const std::shared_ptr<DLNLabel>& DMVipDetailLab() const { return DMVipDetailLab_; }
  const std::shared_ptr<ui::View>& DMovbVipDetailView() const { return DMovbVipDetailView_; }
  const std::shared_ptr<ui::Label>& DMovbVipDetailLab() const { return DMovbVipDetailLab_; }
  const std::shared_ptr<ui::Label>& DMOutdateLab() const { return DMOutdateLab_; }
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
  const std::shared_ptr<ui::Button>& earnBtn() const { return earnBtn_; }
  const std::shared_ptr<ui::ImageView>& earnImgView() const { return earnImgView_; }
  const std::shared_ptr<ui::Label>& earnLab() const { return earnLab_; }
  const std::shared_ptr<ui::View>& hiddenEarnBtnView() const { return hiddenEarnBtnView_; }
  const std::shared_ptr<ui::Button>& likeBtn() const { return likeBtn_; }
  const std::shared_ptr<ui::ImageView>& iLikeImgView() const { return iLikeImgView_; }
  const std::shared_ptr<ui::Label>& iLikeLab() const { return iLikeLab_; }
  const std::shared_ptr<ui::View>& specialBottomView() const { return specialBottomView_; }
  const std::shared_ptr<ui::Button>& toStoreBtn() const { return toStoreBtn_; }
  const std::shared_ptr<ui::Button>& specialEarnBtn() const { return specialEarnBtn_; }
  const std::shared_ptr<ui::ImageView>& specialEarnImgView() const { return specialEarnImgView_; }
  const std::shared_ptr<ui::Label>& specialEarnLab() const { return specialEarnLab_; }
  const std::shared_ptr<ui::Button>& specialLikeBtn() const { return specialLikeBtn_; }
  const std::shared_ptr<ui::ImageView>& specialLikeImgView() const { return specialLikeImgView_; }
  const std::shared_ptr<ui::Label>& specialLikeLab() const { return specialLikeLab_; }
  const std::shared_ptr<ui::View>& specialHiddenEarnBtnView() const { return specialHiddenEarnBtnView_; }
  const std::shared_ptr<ui::View>& commentView() const { return commentView_; }
  const std::shared_ptr<ui::Label>& questionTitleLab() const { return questionTitleLab_; }
  // Since a reference is returned, the result must refer to a pointer that lives on after the
  // call, such as one of the four answer fields, and not to a temporary.
  const std::shared_ptr<ui::Button>& answer(int number) const;
  const std::shared_ptr<ui::Button>& closeCommentBtn() const { return closeCommentBtn_; }
  const std::shared_ptr<ui::View>& errorView() const { return errorView_; }
  const std::shared_ptr<ui::Label>& errorLab() const { return errorLab_; }
  const std::shared_ptr<ui::View>& tipView() const { return tipView_; }
  const std::shared_ptr<ui::Label>& earnMoney() const { return earnMoney_; }
  const std::shared_ptr<ui::Button>& seeAgainBtn() const { return seeAgainBtn_; }
  const std::shared_ptr<ui::Button>& iLikeBtn() const { return iLikeBtn_; }
  const std::shared_ptr<ui::View>& firstTipView() const { return firstTipView_; }
  const std::shared_ptr<ui::Label>& firstEarnMoney() const { return firstEarnMoney_; }
  const std::shared_ptr<ui::Button>& firstTipShareBtn() const { return firstTipShareBtn_; }
  const std::shared_ptr<ui::Button>& firstTipCloseBtn() const { return firstTipCloseBtn_; }
  const std::shared_ptr<ui::Button>& firstTipMoreMoneyBtn() const { return firstTipMoreMoneyBtn_; }
  const std::shared_ptr<ui::View>& editUserInfoTipView() const { return editUserInfoTipView_; }
  const std::shared_ptr<ui::Button>& editUserInfoTipBtn() const { return editUserInfoTipBtn_; }
  const std::shared_ptr<ui::Button>& editUserInfoCloseBtn() const { return editUserInfoCloseBtn_; }
  const std::shared_ptr<ui::Label>& replenishUserInfoTipLab() const { return replenishUserInfoTipLab_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& toStoreTipView() const { return toStoreTipView_; }
  const std::shared_ptr<ui::Button>& toStoreSeeAgainBtn() const { return toStoreSeeAgainBtn_; }
  const std::shared_ptr<ui::Button>& toStorePayBtn() const { return toStorePayBtn_; }
  const std::shared_ptr<ui::View>& loadFailedView() const { return loadFailedView_; }
  const std::shared_ptr<ui::Button>& failedReloadBtn() const { return failedReloadBtn_; }
  const std::shared_ptr<ui::View>& earnGuideView() const { return earnGuideView_; }
  const std::shared_ptr<ui::View>& earnGuideBottomView() const { return earnGuideBottomView_; }
  const std::shared_ptr<ui::View>& commentGuideTopView() const { return commentGuideTopView_; }
  const std::shared_ptr<ui::View>& commentGuideBottomView() const { return commentGuideBottomView_; }

 private:
  // The builders take no arguments and hand back nothing: their results go into the view fields.
  // Until they have run, each view field is a null pointer, so methods that touch views depend on
  // them.
  void buildViews();
  void buildBottomBars();
  void buildCommentView();
  void buildPictureLayout();
  void buildTips();
  void buildToStoreTip();
  void buildLoadFailedView();
  void layoutCommentView();
  void layoutHeadBlock();
  // Takes the record by reference, so the caller must have checked that adDetail_ isn't null
  // before passing what it points to.
  void applyPictureLayout(const RKAdModel& ad);
  void setEarnButtonsEnabled(bool enabled);
  void setEarnCoversHidden(bool hidden);
  void setLikeLook(bool liked);
  void openCommentView();
  // The answer gate: whether the stored profile lets the user answer.
  bool passesAnswerGate() const;
  // The lock belongs to an ad and not to this screen object, and no field here holds its end. With
  // kLockSeconds at 60, a wrong answer at 10:00:00 keeps the ad locked until 10:01:00, even if the
  // screen was closed and opened again in between.
  void showLockIfNeeded();
  void rightAnswer(ui::Button& sender, int interest);
  void wrongAnswer(ui::Button& sender);
  // storeFirstEarn() writes the very marks it tests, so it can say true only once: a second call
  // for the same earning finds the marks and says false. Call it once per earning and keep the
  // result.
  void earned(const Json& data);
  // A first earn (no first-earn mark and no stored income) stores both with the sum earned;
  // returns whether it was one.
  static bool storeFirstEarn(float fen);
  void showEarnedTip();
  // The size a tip ends at is tipScale(), which need not be 1. With a longer side of 568 points
  // the target is 0.8, so a tip 300 points wide ends 240 wide; at 569 points it keeps its 300.
  // Callers that pass no duration get 0.3.
  void popIn(const std::shared_ptr<ui::View>& tip, double duration = 0.3);
  void fadeOut(const std::shared_ptr<ui::View>& tip);
  // recordLike() keeps the count in step with the mark by counting changes and not calls. A record
  // with 7 likes and no mark goes to 8 on recordLike(true), stays at 8 if that is repeated, and
  // returns to 7 on recordLike(false).
  void like();
  void unlike();
  // A like or its taking back, on the record: its mark and, when the mark changes, its like count
  // (and the row that shows it).
  void recordLike(bool liked);
  void recordFollow(bool followed);
  // Takes the same three things as ScreenFactory::instantiate(): where the screen is found, its
  // name and its arguments.
  void pushScreen(const std::string& storyboard, const std::string& identifier, const Json& arguments);
  void openPayTheBill();
  // Check the result before use: a table has a cell object only for rows it has laid out, so the
  // shop's row may have none at the moment.
  std::shared_ptr<RKAdDetailStoreInfoCell> storeCell();
  void removeGuides();
  double measure(ui::TableView& table, const ui::IndexPath& indexPath);
  // Takes the cell itself and no table, so it can fill a cell that isn't on screen as well as one
  // that is.
  void configure(ui::TableViewCell& cell, const ui::IndexPath& indexPath);

  // Inputs.
  std::string adId_;
  std::string shopDistance_;
  long rowInAdArr_ = 0;
  bool isFromCollectStore_ = false;
  std::string adType_;
  std::string currentCity_;
  // Empty until a caller sets it, and calling an empty std::function throws
  // std::bad_function_call, so test it first. The shop screen opens ads without setting it.
  AdDetailBlock adDetailBlock_;

  // State.
  std::shared_ptr<RKAdModel> adDetail_;
  // The braces matter: they value-initialise the coordinate, so locPt() has a defined result
  // before any position is known.
  sdk::Coordinate locPt_{};
  bool isShowEarnGuide_ = false;
  bool isShowCommentGuide_ = false;
  bool orderRequestRunning_ = false;
  // Starts lowered, so the first layout leaves the question panel out of sight until something
  // opens it.
  double commentViewVerticalConstraint_ = kPanelDown;
  double DMDetailViewHeight_ = kHeadBlockHeight;
  // Stays 0 until the picture layout gives it a value, so text must not be measured against it
  // before then.
  double DMDetailViewWidth_ = 0;
  double DMVipDetailViewHeight_ = kPrivilegeLineHeight;
  double DMovbVipDetailViewHeight_ = kPrivilegeLineHeight;

  // Table layout.
  std::shared_ptr<ui::TableView> detailsTableView_;
  // Picture layout.
  std::shared_ptr<ui::ScrollView> DMScrollView_;
  std::shared_ptr<ui::View> DMDetailView_;
  std::shared_ptr<ui::Label> DMTitleLab_;
  std::shared_ptr<ui::View> DMVipDetailView_;
  std::shared_ptr<DLNLabel> DMVipDetailLab_;
  std::shared_ptr<ui::View> DMovbVipDetailView_;
  std::shared_ptr<ui::Label> DMovbVipDetailLab_;
  std::shared_ptr<ui::Label> DMOutdateLab_;
  std::shared_ptr<ui::ImageView> pictureView_;
  // Bottom bar.
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> earnBtn_;
  std::shared_ptr<ui::ImageView> earnImgView_;
  std::shared_ptr<ui::Label> earnLab_;
  std::shared_ptr<ui::View> hiddenEarnBtnView_;
  std::shared_ptr<ui::Button> likeBtn_;
  std::shared_ptr<ui::ImageView> iLikeImgView_;
  std::shared_ptr<ui::Label> iLikeLab_;
  // Order bar.
  std::shared_ptr<ui::View> specialBottomView_;
  std::shared_ptr<ui::Button> toStoreBtn_;
  // The order bar has its own earn and like controls beside those of the bottom bar. Code that
  // changes the look or state of one set must change the other too, or the two bars disagree about
  // the same ad.
  std::shared_ptr<ui::Button> specialEarnBtn_;
  std::shared_ptr<ui::ImageView> specialEarnImgView_;
  std::shared_ptr<ui::Label> specialEarnLab_;
  std::shared_ptr<ui::Button> specialLikeBtn_;
  std::shared_ptr<ui::ImageView> specialLikeImgView_;
  std::shared_ptr<ui::Label> specialLikeLab_;
  std::shared_ptr<ui::View> specialHiddenEarnBtnView_;
  // Question panel.
  std::shared_ptr<ui::View> commentView_;
  std::shared_ptr<ui::Label> questionTitleLab_;
  std::shared_ptr<ui::Button> answerA_, answerB_, answerC_, answerD_;
  std::shared_ptr<ui::Button> closeCommentBtn_;
  std::shared_ptr<ui::View> errorView_;
  std::shared_ptr<ui::Label> errorLab_;
  // Tips.
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> tipView_;
  std::shared_ptr<ui::Label> earnMoney_;
  std::shared_ptr<ui::Button> seeAgainBtn_;
  std::shared_ptr<ui::Button> iLikeBtn_;
  std::shared_ptr<ui::View> firstTipView_;
  std::shared_ptr<ui::Label> firstEarnMoney_;
  std::shared_ptr<ui::Button> firstTipShareBtn_;
  std::shared_ptr<ui::Button> firstTipCloseBtn_;
  std::shared_ptr<ui::Button> firstTipMoreMoneyBtn_;
  std::shared_ptr<ui::View> editUserInfoTipView_;
  std::shared_ptr<ui::Button> editUserInfoTipBtn_;
  std::shared_ptr<ui::Button> editUserInfoCloseBtn_;
  std::shared_ptr<ui::Label> replenishUserInfoTipLab_;
  // Go-to-shop tip.
  std::shared_ptr<ui::View> toStoreTipView_;
  std::shared_ptr<ui::Button> toStoreSeeAgainBtn_;
  std::shared_ptr<ui::Button> toStorePayBtn_;
  std::shared_ptr<ui::Label> toStoreDespTopLab_;
  std::shared_ptr<ui::Label> toStoreBottomLab_;
  // Load failure.
  std::shared_ptr<ui::View> loadFailedView_;
  std::shared_ptr<ui::Button> failedReloadBtn_;
  // Guides, in the window.
  std::shared_ptr<ui::View> earnGuideView_;
  // The guides sit in the window and not under this controller's root view. They don't vanish with
  // that view and have to be taken down on their own, which is what removeGuides() is for.
  std::shared_ptr<ui::View> earnGuideBottomView_;
  std::shared_ptr<ui::View> commentGuideTopView_;
  std::shared_ptr<ui::View> commentGuideBottomView_;
};
