/*
 * Runs the screen of one ad: it fetches the record, draws it as a table or as one large picture,
 * and handles answering its question for money, liking, following the shop, sharing and paying in
 * the store. viewWillAppear starts getAdDetail, whose reply fills adDetail_ and calls resetUIData.
 * Later replies write their outcome into adDetail_ as well, so a redraw agrees with what the
 * person did. Earning goes from clickEarn through clickCommentBtn to rightAnswer or wrongAnswer.
 * Tips come up through popIn and go through fadeOut, which share one backdrop.
 */
#include "browse/GEBAdDetailsViewController.h"

#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "browse/GEBAdDetailsHeadCell.h"
#include "shell/GEBAdDetailsInfoCell.h"
#include "browse/RKAdDetailStoreInfoCell.h"
#include "browse/RKOrderReply.h"
#include "shell/RKAdDetailTitleCell.h"
#include "shell/RKAdDetailVipCell.h"
#include "model/browse/RKAdMarks.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/Window.h"
#include "shell/NSDate+Format.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

// ---- helpers of this screen ----

namespace GEBAdDetailsViewControllerHelpers {

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

ui::Color hex(const char* text) { return Utils::colorWithHexString(text); }

void event(const char* name) { sdk::Analytics::shared().event(name); }

// A text read as the phone's integerValue: leading blanks, a sign, digits; anything else is 0.
long integerValue(const std::optional<std::string>& text) {
  // strtol stops at the first character that is no digit, so "12ab" gives 12.
  return text ? std::strtol(text->c_str(), nullptr, 10) : 0;
}

// A stored value read as a single-precision number, as floatValue reads text; absent is 0.
float floatValue(const Json& value) {
  // Converting a double that is out of float's range is undefined in C++, so it goes through
  // saturatingFloat and not through a cast.
  if (value.is_number()) return foundation::saturatingFloat(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? 1.0f : 0.0f;
  if (value.is_string()) return std::strtof(value.get<std::string>().c_str(), nullptr);
  return 0;
}

// An income above 0 marks a person who has earned before. setUI, passesAnswerGate and
// storeFirstEarn decide by it. storeFirstEarn saves it as text, which floatValue reads back.
float storedIncome() { return floatValue(defaults().objectForKey(UJLoginStore::kIncomeKey)); }

// The reply's "income" as "%@" writes it: numbers in their shortest form, texts as they are,
// an absent value as "(null)".
std::string incomeText(const Json& data) {
  if (!data.is_object() || !data.contains("income") || data["income"].is_null()) return "(null)";
  const Json& income = data["income"];
  if (income.is_string()) return income.get<std::string>();
  if (income.is_number_integer()) return std::to_string(income.get<long long>());
  if (income.is_number()) {
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back as the same number: 5.0
    // becomes "5" and so matches the text earned() looks for.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, income.get<double>());
    return std::string(buffer, result.ptr);
  }
  if (income.is_boolean()) return income.get<bool>() ? "1" : "0";
  return foundation::toJsonText(income);
}

std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// A number the service may send as text or as a number, as text.
std::string argumentText(const Json& arguments, const char* key) {
  // Arguments that are no object, a missing key, null and booleans give an empty text.
  // withArguments therefore looks at a boolean flag itself before it asks here.
  if (!arguments.is_object() || !arguments.contains(key)) return {};
  const Json& value = arguments[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return foundation::toJsonText(value);
  return {};
}

// A count the service sent as text, one more or one less; a text that is no plain count (a
// "1.2万", a number past what a count holds) stays as it came, and a count never goes below 0.
std::string shiftedCount(const std::string& count, int by) {
  unsigned long long value = 0;
  const char* end = count.data() + count.size();
  const auto [ptr, error] = std::from_chars(count.data(), end, value);
  // The whole text has to be digits: "12" passes, while "1.2万" stops after the 1 and is returned
  // as it came.
  if (count.empty() || error != std::errc() || ptr != end) return count;
  // The sign of by picks the direction and the step is one. "0" stays "0", because an unsigned
  // value would otherwise wrap to a huge number.
  if (by < 0) return std::to_string(value == 0 ? 0 : value - 1);
  if (value == std::numeric_limits<unsigned long long>::max()) return count;
  return std::to_string(value + 1);
}

// The hint written in a guide picture's bubble (its upper part).
std::shared_ptr<ui::Label> guideHint(const std::string& text, const ui::Rect& picture) {
  auto hint = std::make_shared<ui::Label>(ui::Rect{picture.x() + 20, picture.y() + 8, 172, 50});
  hint->setNumberOfLines(2);
  hint->setFont(ui::Font::systemFontOfSize(14));
  hint->setTextColor(ui::Color::whiteColor());
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setText(text);
  return hint;
}

// A dimmed part of a guide over the window, showing `content`; a tap anywhere on it closes the guide.
std::shared_ptr<ui::View> guidePanel(const ui::Rect& frame, const std::vector<std::shared_ptr<ui::View>>& content,
                                     std::function<void()> close) {
  auto panel = std::make_shared<ui::View>(frame);
  panel->setBackgroundColor(ui::Color::blackColor());
  panel->setAlpha(0.8);
  for (const auto& view : content) panel->addSubview(view);
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{0, 0}, frame.size});
  button->addAction(ui::ControlEvent::TouchUpInside, std::move(close));
  // Added last, the button lies over the picture and the hint, so taps on them close the guide
  // too.
  panel->addSubview(button);
  // The panel's button only closes the guide: Escape presses it.
  panel->setEscapeAction([pressed = std::weak_ptr<ui::Button>(button)] {
    if (auto shown = pressed.lock()) shown->tap();
  });
  return panel;
}

// A guide's picture at the foot of its upper panel, `x` from the left, with its hint.
std::vector<std::shared_ptr<ui::View>> guidePicture(const std::string& name, double x, double panelHeight,
                                                    const std::string& hint) {
  auto picture = std::make_shared<ui::ImageView>(ui::Image::named(name));
  const ui::Size size = picture->image().size();
  // The picture keeps its own size and stands on the panel's lower edge: one 80 high in a panel
  // 500 high starts at y 420. The hint is then placed from this frame, so the frame must be set
  // first.
  picture->setFrame({x, panelHeight - size.height, size.width, size.height});
  return {picture, guideHint(hint, picture->frame())};
}

// The window the guides lie over.
ui::Window* guideWindow() {
  // The app delegate's window is preferred and the key window is the fallback. The result may be
  // null, which both guide methods check.
  auto delegate = RKAppDelegate::sharedDelegate();
  return delegate && delegate->window() ? delegate->window().get() : ui::Window::keyWindow();
}

// The sizing cells of the measured rows, shared by every ad screen of the process (and never
// freed: they live as long as the process).
struct SizingCells {
  std::shared_ptr<ui::TableViewCell> title;
  std::shared_ptr<ui::TableViewCell> vip;
  std::shared_ptr<ui::TableViewCell> info;
};
SizingCells& sizingCells() {
  // The object is made on first use and kept behind a pointer, so no cell is destroyed while the
  // process shuts down.
  static auto* cells = new SizingCells();
  return *cells;
}

}  // namespace GEBAdDetailsViewControllerHelpers

namespace gebad = GEBAdDetailsViewControllerHelpers;

// ---- creation ----

std::shared_ptr<GEBAdDetailsViewController> GEBAdDetailsViewController::withArguments(const Json& arguments) {
  // Builds the screen from loosely typed arguments: ids and numbers may come as text or as
  // numbers, and a missing one becomes an empty text, or 0 for the row.
  auto screen = std::make_shared<GEBAdDetailsViewController>();
  screen->setAdId(gebad::argumentText(arguments, "adId"));
  screen->setShopDistance(gebad::argumentText(arguments, "shopDistance"));
  screen->setRowInAdArr(std::strtol(gebad::argumentText(arguments, "rowInAdArr").c_str(), nullptr, 10));
  screen->setCurrentCity(gebad::argumentText(arguments, "currentCity"));
  screen->setAdType(gebad::argumentText(arguments, "adType"));
  if (arguments.is_object() && arguments.contains("isFromCollectStore")) {
    // A boolean is taken directly, since argumentText would turn it into an empty text. Text and
    // numbers are read by RKAdMarks::isTrue.
    const Json& flag = arguments["isFromCollectStore"];
    screen->setIsFromCollectStore(flag.is_boolean() ? flag.get<bool>()
                                                    : RKAdMarks::isTrue(gebad::argumentText(arguments, "isFromCollectStore")));
  }
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

GEBAdDetailsViewController::~GEBAdDetailsViewController() { removeGuides(); }

const std::shared_ptr<ui::Button>& GEBAdDetailsViewController::answer(int number) const {
  // Numbers run from 1 to 4 like the buttons' tags; any other number gives the fourth button.
  switch (number) {
    case 1: return answerA_;
    case 2: return answerB_;
    case 3: return answerC_;
    default: return answerD_;
  }
}

double GEBAdDetailsViewController::tipScale() {
  const ui::Size screen = ui::Window::screenSize();
  // Taking the longer side gives the same result in portrait and landscape: 320 by 568 scales tips
  // to 0.8, 375 by 667 leaves them at 1.
  return std::max(screen.width, screen.height) <= 568 ? 0.8 : 1.0;
}

// ---- lifecycle ----

void GEBAdDetailsViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // setUI styles and reads views that buildViews creates, so the two cannot change places.
  buildViews();
  setUI();
}

void GEBAdDetailsViewController::setUI() {
  // The position is read once here, and switchToMap hands it on as it stood when the screen
  // loaded.
  locPt_ = Utils::getMyCoordinate();
  // Without automatic insets the table's content starts at the very top, under the navigation bar,
  // which is clear in the table layout.
  setAutomaticallyAdjustsScrollViewInsets(false);
  setBackBarButtonWithImage("ic_topbar_back_normal", kBackBarButtonTag);
  setRightBarButtonWithImage("ic_topbar_share", std::nullopt, kShareBarButtonTag, [this] { clickShare(); });

  // cellForRow and measure ask the table for cells by these identifiers, and configure casts each
  // cell to the matching type. A new kind of row needs all of these places.
  detailsTableView_->registerCell(GEBAdDetailsHeadCell::kIdentifier, [] { return std::make_shared<GEBAdDetailsHeadCell>(); });
  detailsTableView_->registerCell(GEBAdDetailsInfoCell::kIdentifier, [] { return std::make_shared<GEBAdDetailsInfoCell>(); });
  detailsTableView_->registerCell(RKAdDetailStoreInfoCell::kIdentifier,
                                  [] { return std::make_shared<RKAdDetailStoreInfoCell>(); });
  detailsTableView_->registerCell(RKAdDetailTitleCell::kIdentifier, [] { return std::make_shared<RKAdDetailTitleCell>(); });
  detailsTableView_->registerCell(RKAdDetailVipCell::kIdentifier, [] { return std::make_shared<RKAdDetailVipCell>(); });

  replenishUserInfoTipLab_->setAttributedText(Utils::formatString(replenishUserInfoTipLab_->text(), 7));
  toStoreDespTopLab_->setAttributedText(Utils::formatString(toStoreDespTopLab_->text(), 7));
  toStoreBottomLab_->setAttributedText(Utils::formatString(toStoreBottomLab_->text(), 7));

  // The guide is for people who have closed no guide before and have no stored income. Closing
  // either guide stores kGuideShownKey, so it does not come back on the next ad.
  if (!gebad::defaults().boolForKey(kGuideShownKey) && !isShowEarnGuide_ && gebad::storedIncome() <= 0) showEarnGuide();

  commentView_->setBackgroundColor(gebad::hex("#586c89").withAlpha(0.95));
  editUserInfoTipBtn_->setBackgroundColor(gebad::hex("#e3383e"));
  editUserInfoTipBtn_->setCornerRadius(4);
  for (const auto& bordered : {seeAgainBtn_, iLikeBtn_}) {
    bordered->setBorderWidth(1);
    bordered->setBorderColor(gebad::hex("#cccccc"));
    bordered->setCornerRadius(4);
  }
  toStoreSeeAgainBtn_->setBorderColor(gebad::hex("#999999"));
  toStorePayBtn_->setBorderColor(gebad::hex("#e3383e"));
  failedReloadBtn_->setBorderColor(gebad::hex("#969696"));
}

void GEBAdDetailsViewController::viewWillAppear(bool animated) {
  // The ad is fetched at every appearance, so coming back from a pushed screen brings a fresh
  // record. The colour below comes from the record already held; without one it waits for
  // resetUIData.
  getAdDetail();
  if (adDetail_) {
    // A missing type reads as 0 and gives the clear bar; values other than 0 and 1 leave the bar
    // as it is.
    const long type = gebad::integerValue(adDetail_->type);
    if (type == 0) setNavigationBarColor(ui::Color::clearColor());
    if (type == 1) setNavigationBarColor(gebad::hex(kBarColor));
  }
  RKBaseController::viewWillAppear(animated);
}

bool GEBAdDetailsViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) {
  // While an earn tip is open the gesture is refused, just as onReturnBtnClicked ignores the back
  // button then.
  return tipView_->isHidden() && firstTipView_->isHidden() && RKBaseController::gestureRecognizerShouldBegin(gesture);
}

// ---- loading ----

void GEBAdDetailsViewController::getAdDetail() {
  showProgressHUD();
  // The reply handlers hold the screen weakly: a reply that comes after it has closed finds
  // nothing to update, and a slow request does not keep it alive.
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  // The picture is asked for at twice the screen's width, so 320 becomes 640.
  const int imageWidth = static_cast<int>(2 * ui::Window::screenSize().width);
  RKDataHelper::shareInstance().getAdDetailWithAdId(
      adId_, 542, imageWidth,
      [weak](const std::shared_ptr<RKAdModel>& ad) {
        auto self = weak.lock();
        if (!self) return;
        self->adDetail_ = ad;
        self->loadFailedView_->setHidden(true);
        self->hideProgressHUD();
        self->resetUIData();
      },
      [weak](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self) return;
        // A failed refresh leaves the earlier adDetail_ in place and lays loadFailedView_ over the
        // page until a load succeeds.
        self->showAlertMessage(std::string(kLoadFailedMessage));
        self->loadFailedView_->setHidden(false);
        self->hideProgressHUD();
      });
}

void GEBAdDetailsViewController::clickFailedReloadBtn() {
  showProgressHUD();
  getAdDetail();
}

void GEBAdDetailsViewController::resetUIData() {
  // Without a record an empty ad stands in, so the code below reads fields without testing for
  // null. This method runs after each successful fetch and again after a credited answer, when
  // adDetail_ has changed without a fetch.
  static const RKAdModel kNoAd;
  const RKAdModel& ad = adDetail_ ? *adDetail_ : kNoAd;

  // Such ads cannot be answered for money: the earn buttons are switched off and their covers
  // shown.
  if (isFromCollectStore_ || ad.isPublicWelfare()) {
    setEarnButtonsEnabled(false);
    setEarnCoversHidden(false);
  }

  // The order bar shows when an order can be placed or one already exists. An existing order also
  // turns the store button into the pay button, since clickToStoreBtn goes by the title.
  if (ad.canPlaceOrderFlag() || ad.relatedOrderId) {
    specialBottomView_->setHidden(false);
    toStoreBtn_->setTitle(std::string(ad.relatedOrderId ? kPayBillTitle : kToStoreTitle));
  }

  const bool answered = ad.interestedFlag();
  // This method only switches the earn buttons off. Switching them on is left to
  // clickHideCommentViewBtn and to a failed post in rightAnswer.
  if (answered) setEarnButtonsEnabled(false);
  const ui::Image earnImage = ui::Image::named(answered ? "btn_makemoney_pressed" : "btn_makemoney_normal");
  earnImgView_->setImage(earnImage);
  specialEarnImgView_->setImage(earnImage);
  for (const auto& lab : {earnLab_, specialEarnLab_}) {
    lab->setText(answered ? kEarnedTitle : kEarnTitle);
    lab->setTextColor(gebad::hex(answered ? "#cccccc" : "#757575"));
  }

  setLikeLook(ad.favoritedFlag());

  // Table ads end here with a reload; picture ads go on to the scroll view, which lies over the
  // table.
  if (!ad.isLargePicture()) {
    setNavigationBarColor(ui::Color::clearColor());
    detailsTableView_->reloadData();
    return;
  }
  applyPictureLayout(ad);
}

void GEBAdDetailsViewController::applyPictureLayout(const RKAdModel& ad) {
  DMScrollView_->setHidden(false);
  DMScrollView_->setBackgroundColor(ui::Color::whiteColor());
  setNavigationBarColor(gebad::hex(kBarColor));
  setBackBarButtonWithImage("ic_topbar_back_nor", kBackBarButtonTag);
  setRightBarButtonWithImage("ic_topbar_share_nor", std::nullopt, kShareBarButtonTag, [this] { clickShare(); });

  // Adds up the heights of the privilege lines this ad lacks, to be taken off the full head block:
  // nothing with both present, two line heights with neither.
  double taken = 0;
  // Height and visibility are set both ways because this runs again after a refresh or an answer:
  // a line hidden for one record has to come back when the next one has the privilege.
  DMVipDetailViewHeight_ = kPrivilegeLineHeight;
  DMVipDetailView_->setHidden(false);
  if (ad.privilege) {
    DMVipDetailLab_->setText(RKAdDetailVipCell::detailText(ad.privilege->preferentialPolicy.value_or(""),
                                                           ad.privilege->expirationDescp));
  } else {
    DMVipDetailViewHeight_ = 0;
    DMVipDetailView_->setHidden(true);
    taken += kPrivilegeLineHeight;
  }
  DMovbVipDetailViewHeight_ = kPrivilegeLineHeight;
  DMovbVipDetailView_->setHidden(false);
  if (ad.ovbPrivilege) {
    DMovbVipDetailLab_->setText(RKAdDetailVipCell::detailText(ad.ovbPrivilege->preferentialPolicy.value_or(""),
                                                              ad.ovbPrivilege->expirationDescp));
  } else {
    DMovbVipDetailViewHeight_ = 0;
    DMovbVipDetailView_->setHidden(true);
    taken += kPrivilegeLineHeight;
  }
  DMDetailViewHeight_ = kHeadBlockHeight - taken;
  DMTitleLab_->setText(ad.title.value_or(""));
  const double end = ad.promotionEndDate ? std::strtod(ad.promotionEndDate->c_str(), nullptr) : 0;
  // The end is in milliseconds, so it is divided to seconds. Adding 60 before the day is taken
  // means that an end in the last minute of a day shows the following day.
  DMOutdateLab_->setText("截止时间 " + Format::formatTimeStamp(end / 1000 + 60, "yyyy-MM-dd"));
  DMDetailViewWidth_ = ui::Window::screenSize().width;
  // The heights and the width set above take effect through this call, so it has to follow them.
  layoutHeadBlock();

  const std::string name = ad.shop && ad.shop->name ? *ad.shop->name : "";
  // A name up to 7 long is shown whole. A longer one keeps its first 7 and gets dots: nine letters
  // become seven and "...".
  setTitle(ui::TextRange::length16(name) <= 7 ? name : ui::TextRange::substring(name, {0, 7}) + "...");

  const double width = ui::Window::screenSize().width;
  // The picture view is made once and used again; otherwise each redraw would put another picture
  // on top of the last.
  if (!pictureView_) {
    pictureView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, ui::Window::screenSize()});
    DMScrollView_->addSubview(pictureView_);
  }
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  net::ImageCache::shared().setImage(pictureView_, ad.image.value_or(""), ui::Image(),
                                     [weak, width](const ui::Image& image, bool) {
                                       auto self = weak.lock();
                                       // Besides a closed screen and a missing image, this stops a
                                       // width of 0, by which the height below would be divided.
                                       if (!self || image.isNull() || image.size().width <= 0) return;
                                       // The head height is read when the picture arrives and not
                                       // when it was asked for, because a redraw in between may
                                       // have changed it.
                                       const double head = self->DMDetailViewHeight_;
                                       // The picture fills the screen's width and keeps its
                                       // proportions: 640 by 1280 on a screen 320 wide becomes 640
                                       // high.
                                       const double height = image.size().height * width / image.size().width;
                                       self->pictureView_->setFrame({0, head, width, height});
                                       // The content width of 0 leaves nothing to scroll sideways;
                                       // the height covers the head block and the picture below
                                       // it.
                                       self->DMScrollView_->setContentSize({0, height + head});
                                       self->pictureView_->setAlpha(0);
                                       auto picture = self->pictureView_;
                                       ui::View::animate(0.4, [picture] { picture->setAlpha(1); });
                                     });
}

// ---- table ----

void GEBAdDetailsViewController::configure(ui::TableViewCell& cell, const ui::IndexPath& indexPath) {
  // Fills a cell for a given row. cellForRow and measure both come here, so a row is measured with
  // the content it shows. The casts are to references and throw std::bad_cast on a cell of another
  // type, so the identifiers chosen by those two methods must match this switch.
  static const RKAdModel kNoAd;
  const RKAdModel& ad = adDetail_ ? *adDetail_ : kNoAd;
  const auto shopName = ad.shop ? ad.shop->name : std::nullopt;
  if (indexPath.section == 1) {
    auto& store = dynamic_cast<RKAdDetailStoreInfoCell&>(cell);
    store.setCellWithStoreName(shopName, ad.shop ? ad.shop->address : std::nullopt, ad.distanceText, ad.favoritedShop);
    // The cell keeps this handler and the screen keeps the table with its cells, so a strong
    // pointer would close a ring that is never freed.
    std::weak_ptr<GEBAdDetailsViewController> weak =
        std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
    store.adDetailStoreInfoBlock = [weak](long index) {
      auto self = weak.lock();
      if (!self) return;
      switch (index) {
        case 0: gebad::event("addetail_shopname"); self->switchToStore(); break;
        case 1: gebad::event("addetail_shopaddress"); self->switchToMap(); break;
        case 2: gebad::event("addetail_shopphone"); self->clickAskBtn(); break;
        case 3: gebad::event("addetail_favorite"); self->clickFollowStore(); break;
        default: break;
      }
    };
    return;
  }
  switch (indexPath.row) {
    case 0:
      dynamic_cast<GEBAdDetailsHeadCell&>(cell).setCellWithTitle(ad.title.value_or(""), shopName.value_or(""),
                                                                 ad.thumbnail.value_or(""));
      break;
    case 1: dynamic_cast<RKAdDetailTitleCell&>(cell).setCellWithTitle(ad.title); break;
    case 2:
      dynamic_cast<RKAdDetailVipCell&>(cell).setCellWithVipTitle(
          std::string("  ● 专享"), ad.privilege ? ad.privilege->preferentialPolicy : std::nullopt,
          ad.privilege ? ad.privilege->expirationDescp : std::nullopt);
      break;
    case 3:
      dynamic_cast<RKAdDetailVipCell&>(cell).setCellWithVipTitle(
          std::string("  ● O币"), ad.ovbPrivilege ? ad.ovbPrivilege->preferentialPolicy : std::nullopt,
          ad.ovbPrivilege ? ad.ovbPrivilege->expirationDescp : std::nullopt);
      break;
    default:
      dynamic_cast<GEBAdDetailsInfoCell&>(cell).setCellWithInfo(ad.descp, ad.promotionEndDate, ad.favoritedNum,
                                                               ad.visitedNum);
      break;
  }
}

std::shared_ptr<ui::TableViewCell> GEBAdDetailsViewController::cellForRow(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
  static constexpr const char* kRowIdentifiers[] = {GEBAdDetailsHeadCell::kIdentifier, RKAdDetailTitleCell::kIdentifier,
                                                    RKAdDetailVipCell::kIdentifier, RKAdDetailVipCell::kIdentifier,
                                                    GEBAdDetailsInfoCell::kIdentifier};
  // Section 1 has the store cell. In section 0 a row past 4 is treated as row 4, in line with the
  // default case of configure.
  const char* identifier =
      indexPath.section == 1 ? RKAdDetailStoreInfoCell::kIdentifier : kRowIdentifiers[std::min(indexPath.row, 4)];
  auto cell = table.dequeueReusableCell(identifier, indexPath);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  configure(*cell, indexPath);
  return cell;
}

// Finds the height of a text row by filling a sizing cell with the row's content and laying it out
// at the table's width. Row 1 uses the title cell, rows 2 and 3 share the privilege cell, and
// other rows use the info cell.
double GEBAdDetailsViewController::measure(ui::TableView& table, const ui::IndexPath& indexPath) {
  auto& cells = gebad::sizingCells();
  std::shared_ptr<ui::TableViewCell>* slot = &cells.info;
  const char* identifier = GEBAdDetailsInfoCell::kIdentifier;
  if (indexPath.row == 1) {
    slot = &cells.title;
    identifier = RKAdDetailTitleCell::kIdentifier;
  } else if (indexPath.row == 2 || indexPath.row == 3) {
    slot = &cells.vip;
    identifier = RKAdDetailVipCell::kIdentifier;
  }
  // The first measurement fetches the cell; later ones, also from other ad screens, use it again.
  if (!*slot) *slot = table.dequeueReusableCell(identifier);
  auto& cell = **slot;
  cell.setTag(indexPath.row);
  // The cell may still hold another row's or another ad's content, so it is filled anew before
  // each measurement.
  configure(cell, indexPath);
  const double width = table.bounds().width();
  // Text wraps by width, so the width has to be in place before the layout and the height
  // question.
  cell.setBounds({0, 0, width, cell.bounds().height()});
  cell.layoutIfNeeded();
  return cell.fittingHeight(width) + 5;
}

std::optional<double> GEBAdDetailsViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (indexPath.section == 1) return 167;
  switch (indexPath.row) {
    case 0: return 271;
    case 1:
    case 4: return measure(table, indexPath);
    case 2:
    case 3: {
      const auto& privilege = indexPath.row == 2 ? (adDetail_ ? adDetail_->privilege : nullptr)
                                                 : (adDetail_ ? adDetail_->ovbPrivilege : nullptr);
      // A privilege without text gives its row no height. The row itself remains, which keeps the
      // fixed row numbers used by configure and recordLike valid.
      if (!privilege || !privilege->preferentialPolicy || privilege->preferentialPolicy->empty()) return 0;
      // Counts the whole 18s in the measured height and gives 20 to each: a measured 41 holds two,
      // so the row is 40 high.
      return std::floor(measure(table, indexPath) / 18) * 20;
    }
    default: return 0;
  }
}

std::shared_ptr<ui::View> GEBAdDetailsViewController::viewForHeader(ui::TableView&, int section) {
  if (section != 1) return nullptr;
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, ui::Window::screenSize().width, 12});
  header->setBackgroundColor(ui::Color::rgb255(226, 226, 226));
  return header;
}

void GEBAdDetailsViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 0) showHeadImg();
  table.deselectRow(indexPath, true);
}

// ---- picture viewer ----

void GEBAdDetailsViewController::showHeadImg() {
  // The head cell may be absent, for instance when it is scrolled out of sight; then there is no
  // picture to open.
  auto head = std::dynamic_pointer_cast<GEBAdDetailsHeadCell>(detailsTableView_->cellForRow({0, 0}));
  if (!head) return;
  // The cell's picture frame is converted to the screen's coordinates, so the viewer's image
  // starts exactly over it and grows from there.
  const ui::Rect from = head->headImgView()->convertRect(head->headImgView()->bounds(), view().get());
  auto image = std::make_shared<ui::ImageView>(from);
  image->setImage(head->headImgView()->image());
  image->setContentMode(ui::ContentMode::ScaleAspectFit);
  // No member keeps the viewer's image; clickBgBtn finds it again by this tag.
  image->setTag(kViewerImageTag);
  auto black = std::make_shared<ui::Button>(ui::ButtonType::Custom, view()->bounds());
  black->setBackgroundColor(ui::Color::blackColor());
  black->setAlpha(0);
  black->addAction(ui::ControlEvent::TouchUpInside, [this] { clickBgBtn(); });
  // Escape closes the picture as a click on it does.
  black->setEscapeAction([this] { clickBgBtn(); });
  // The image must be added directly after the black button: clickBgBtn removes the button it
  // finds right under the image.
  view()->addSubview(black);
  view()->addSubview(image);
  if (navigationController()) navigationController()->setNavigationBarHidden(true);
  const ui::Rect full = view()->bounds();
  ui::View::animate(0.5, [black, image, full] {
    black->setAlpha(1);
    image->setFrame(full);
  });
}

void GEBAdDetailsViewController::clickBgBtn() {
  // The navigation bar comes back before the checks below, so it returns even if the image or the
  // head cell is not found.
  if (navigationController()) navigationController()->setNavigationBarHidden(false);
  auto image = view()->viewWithTag(kViewerImageTag);
  auto head = std::dynamic_pointer_cast<GEBAdDetailsHeadCell>(detailsTableView_->cellForRow({0, 0}));
  if (!image || !head) return;
  // The target is worked out anew and not remembered from the opening, so the image shrinks to
  // where the cell's picture is now.
  const ui::Rect to = head->headImgView()->convertRect(head->headImgView()->bounds(), view().get());
  // The black button lies right under the image.
  const auto& subviews = view()->subviews();
  for (size_t i = 1; i < subviews.size(); ++i) {
    if (subviews[i] == image && dynamic_cast<ui::Button*>(subviews[i - 1].get())) {
      // Removing a view changes the list being walked, so the loop has to stop right after it.
      subviews[i - 1]->removeFromSuperview();
      break;
    }
  }
  // The image is removed when the shrinking ends; both closures share ownership of it until then.
  ui::View::animate(0.5, [image, to] { image->setFrame(to); }, [image](bool) { image->removeFromSuperview(); });
}

// ---- answering and earning ----

void GEBAdDetailsViewController::clickEarn() {
  // Until an ad has loaded there is no question to answer and nothing to earn.
  if (!adDetail_) return;
  gebad::event("addetail_money");
  const RKAdModel& ad = *adDetail_;
  questionTitleLab_->setText(ad.questionTitle.value_or(""));
  const std::optional<std::string>* options[] = {&ad.questionOption1, &ad.questionOption2, &ad.questionOption3,
                                                 &ad.questionOption4};
  static constexpr const char* kLetters[] = {"A.", "B.", "C.", "D."};
  // Options are put on the buttons in the order of their tags, so the tag stands for the option's
  // number. A missing option shows as "(null)" behind its letter.
  for (int i = 0; i < 4; ++i) answer(i + 1)->setTitle(std::string(kLetters[i]) + options[i]->value_or("(null)"));

  // A tap on the earn button through the guide's gap ends the first guide and brings up the
  // second, which frames the question panel.
  if (isShowEarnGuide_) {
    clickEarnGuideBgBtn();
    showCommentGuide();
  }
  if (!passesAnswerGate()) {
    editUserInfoTipView_->setHidden(false);
    // fadeOut left the tip at alpha 0 when it was last closed, so unhiding it alone would show
    // nothing.
    editUserInfoTipView_->setAlpha(1);
    popIn(editUserInfoTipView_);
    return;
  }
  // The lock is checked before the panel opens, so a locked ad's answers are already covered when
  // they slide into view.
  showLockIfNeeded();
  openCommentView();
}

bool GEBAdDetailsViewController::passesAnswerGate() const {
  // Without income a person passes unchecked, so the first answer needs no profile. After that
  // sex, birthday, interests and salary must all be stored as texts with content: an empty salary,
  // or one stored as a number, closes the gate.
  if (gebad::storedIncome() <= 0) return true;
  const Json info = gebad::defaults().objectForKey(UJLoginStore::kUserInfoKey);
  const Json user = info.is_object() && info.contains("user") ? info["user"] : Json();
  for (const char* key : {"sex", "birthday", "interests", "salary"}) {
    if (!user.is_object() || !user.contains(key) || !user[key].is_string() || user[key].get<std::string>().empty()) {
      return false;
    }
  }
  return true;
}

void GEBAdDetailsViewController::showLockIfNeeded() {
  // The times of wrong answers are kept per ad id in RKGlobalData, outside this screen, so leaving
  // and opening the ad again does not end the lock.
  const auto& times = RKGlobalData::shareInstance().adAnswerErrorTimeDic();
  double last = 0;
  if (adDetail_ && adDetail_->id && times) {
    if (auto it = times->find(*adDetail_->id); it != times->end()) last = it->second;
  }
  const long long elapsed = static_cast<long long>(std::trunc(foundation::now() - last));
  if (elapsed < 1 || elapsed > kLockSeconds - 1) return;
  // Whole seconds are counted: were the lock 30 seconds and 12 had passed, the message would name
  // 18 and the timer below would run for 18.
  const long long remaining = kLockSeconds - elapsed;
  errorLab_->setText("答案错误，请静候" + std::to_string(remaining) + "秒之后再来作答~");
  errorView_->setAlpha(0.6);
  errorView_->setHidden(false);
  setEarnCoversHidden(false);
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  // The timer holds the screen weakly, so waiting does not keep a closed screen alive. The covers
  // go when the message has faded, so answers and earn buttons are free again together.
  foundation::after(static_cast<double>(remaining), [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto error = self->errorView_;
    ui::View::animate(0.2, [error] { error->setAlpha(0); }, [weak](bool) {
      if (auto self = weak.lock()) {
        self->errorView_->setHidden(true);
        self->setEarnCoversHidden(true);
      }
    });
  });
}

void GEBAdDetailsViewController::openCommentView() {
  // The earn buttons are off while the panel is up, so a second tap cannot open it again. The
  // constraint must change before the animation, because layoutCommentView reads it.
  setEarnButtonsEnabled(false);
  commentViewVerticalConstraint_ = kPanelUp;
  ui::View::animate(0.3, [this] { layoutCommentView(); });
}

void GEBAdDetailsViewController::clickCommentBtn(ui::Button& sender) {
  if (isShowCommentGuide_) clickCommentGuideBgBtn();
  sender.setTitleColor(gebad::hex("#77ACFF"));
  // A missing answer reads as 0, which matches none of the tags 1 to 4, so any choice then counts
  // as wrong.
  const long right =
      adDetail_ && adDetail_->questionAnswer ? foundation::saturatingInteger<long>(*adDetail_->questionAnswer) : 0;
  if (sender.tag() == right) {
    rightAnswer(sender, sender.tag());
  } else {
    wrongAnswer(sender);
  }
}

void GEBAdDetailsViewController::rightAnswer(ui::Button& sender, int interest) {
  showProgressHUD();
  // The panel closes before the service has replied, and the earn buttons stay off meanwhile, so
  // the answer cannot be sent twice.
  commentViewVerticalConstraint_ = kPanelDown;
  auto tapped = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
  ui::View::animate(0.3, [this] { layoutCommentView(); }, [tapped](bool) { tapped->setTitleColor(ui::Color::whiteColor()); });
  // The handlers hold the screen strongly, unlike those of getAdDetail: the screen lives until the
  // reply, so earned() runs even if the person has gone back.
  auto self = std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  RKDataHelper::shareInstance().postAdCommentWithAdvertisingId(
      adId_, interest, [self](const Json& data) { self->earned(data); },
      [self](const std::optional<std::string>& message) {
        self->hideProgressHUD();
        self->showAlertMessage(message);
        // The answer was not credited, so it may be tried again. After a success the buttons stay
        // off.
        self->setEarnButtonsEnabled(true);
      });
}

void GEBAdDetailsViewController::earned(const Json& data) {
  // If a callback is set, it gets the ad's id and the row passed in at creation, before any tip
  // shows.
  if (adDetailBlock_ && adDetail_) adDetailBlock_(adDetail_->id.value_or(""), true, rowInAdArr_);
  const std::string income = gebad::incomeText(data);
  // The "(null)" of a reply without income reads as 0 here.
  const float fen = std::strtof(income.c_str(), nullptr);
  // The amount is in hundredths of a yuan. "5" is shown with two decimals as "+ 0.05元"; other
  // amounts get three, so "12.5" becomes "+ 0.125元".
  const std::string shown = gebad::format(income == "5" ? "+ %.2f元" : "+ %.3f元", fen / 100.0f);
  earnMoney_->setText(shown);
  firstEarnMoney_->setText(shown);
  // Both tips are made ready, because which of them is shown is decided later, in the timer. Alpha
  // goes back to 1 after an earlier fadeOut.
  for (const auto& tip : {tipView_, firstTipView_}) {
    tip->setAlpha(1);
    tip->setTransform(ui::Transform::scale(0.2, 0.2));
  }
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  foundation::after(1.0, [weak, fen] {
    // The service has credited the answer: what a first earn stores is stored even when the
    // person has left the screen in the meantime, or the answer gate stays off.
    const bool firstEarn = storeFirstEarn(fen);
    auto self = weak.lock();
    if (!self) return;
    self->hideProgressHUD();
    // The record is marked as answered first, so that resetUIData draws the earned look without
    // another fetch.
    if (self->adDetail_) self->adDetail_->interested = "1";
    self->resetUIData();
    if (!firstEarn) {
      self->showEarnedTip();
      return;
    }
    self->firstTipView_->setHidden(false);
    self->popIn(self->firstTipView_);
  });
}

bool GEBAdDetailsViewController::storeFirstEarn(float fen) {
  // Says whether this is the person's first earn, and stores it if so. Either the flag or an
  // income above 0 rules it out, so a second call after a first earn returns false. It uses no
  // screen, since the timer in earned() calls it before it knows whether the screen still exists.
  if (gebad::defaults().boolForKey(kFirstEarnShownKey) || gebad::storedIncome() > 0) return false;
  gebad::defaults().setObject(kFirstEarnShownKey, true);
  gebad::defaults().synchronize();
  const float total = fen + gebad::storedIncome();
  // The income is saved as text: 5 becomes "5.000000", which storedIncome reads back as 5. An
  // amount above 0 turns on the profile check in passesAnswerGate.
  gebad::defaults().setObject(UJLoginStore::kIncomeKey, gebad::format("%f", total));
  gebad::defaults().synchronize();
  return true;
}

void GEBAdDetailsViewController::showEarnedTip() {
  tipView_->setHidden(false);
  popIn(tipView_);
}

void GEBAdDetailsViewController::wrongAnswer(ui::Button& sender) {
  // The panel stays open with the message over the answers, while the covers block the earn
  // buttons for the same time.
  setEarnCoversHidden(false);
  errorView_->setAlpha(0);
  errorView_->setHidden(false);
  errorLab_->setText(kWrongAnswerText);
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  auto tapped = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
  auto error = errorView_;
  // Three steps follow each other: fade in for 0.2 seconds, wait kLockSeconds, fade out for 0.2.
  // The closures own the message view and the tapped button, but hold the screen weakly, so a
  // closed screen ends the chain without further changes.
  ui::View::animate(0.2, [error] { error->setAlpha(0.6); }, [weak, error, tapped](bool) {
    // The message stays readable for the whole lock, then fades.
    foundation::after(kLockSeconds, [weak, error, tapped] {
      ui::View::animate(0.2, [error] { error->setAlpha(0); }, [weak, tapped](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->errorView_->setHidden(true);
        tapped->setTitleColor(ui::Color::whiteColor());
        self->setEarnCoversHidden(true);
      });
    });
  });
  auto& times = RKGlobalData::shareInstance().adAnswerErrorTimeDic();
  // The map may not exist yet, so it is created before the entry is written.
  if (!times || times->empty()) times = RKGlobalData::AnswerErrorTimes();
  // This time is what showLockIfNeeded reads when the ad is opened again. An ad without an id gets
  // no entry.
  if (adDetail_ && adDetail_->id) (*times)[*adDetail_->id] = foundation::now();
}

void GEBAdDetailsViewController::clickHideCommentViewBtn() {
  if (isShowCommentGuide_) clickCommentGuideBgBtn();
  commentViewVerticalConstraint_ = kPanelDown;
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  ui::View::animate(0.3, [this] { layoutCommentView(); }, [weak](bool) {
    // The earn buttons come back when the slide has ended, so a tap cannot open the panel again
    // halfway down.
    if (auto self = weak.lock()) self->setEarnButtonsEnabled(true);
  });
}

void GEBAdDetailsViewController::popIn(const std::shared_ptr<ui::View>& tip, double duration) {
  // Grows a tip from a fifth of its size to tipScale(). The caller must have unhidden it and set
  // its alpha to 1. The backdrop appears when the growing has ended.
  tip->setTransform(ui::Transform::scale(0.2, 0.2));
  const double target = tipScale();
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  auto root = view();
  ui::View::animate(
      duration,
      [tip, target, root] {
        tip->setTransform(ui::Transform::scale(target, target));
        root->layoutIfNeeded();
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->bgView_->setHidden(false);
      });
}

void GEBAdDetailsViewController::fadeOut(const std::shared_ptr<ui::View>& tip) {
  // Fades a tip out, then hides it and the shared backdrop. The tip keeps alpha 0 afterwards, so
  // showing it again means setting alpha to 1 first, as clickEarn, earned and clickToStoreBtn do.
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  ui::View::animate(0.3, [tip] { tip->setAlpha(0); }, [weak, tip](bool) {
    if (auto self = weak.lock()) self->bgView_->setHidden(true);
    tip->setHidden(true);
  });
}

// ---- guides and tips ----

void GEBAdDetailsViewController::showEarnGuide() {
  ui::Window* window = gebad::guideWindow();
  if (!window) return;
  const ui::Size screen = ui::Window::screenSize();
  const double W = screen.width, H = screen.height;
  // The two panels leave the left half of the bottom bar free: one covers all above the bar, the
  // other the bar's right half, from 160 on a screen 320 wide. A tap in the gap reaches the earn
  // button, and clickEarn then closes the guide.
  const double upperHeight = H - kBottomBarHeight;
  auto close = [this] { clickEarnGuideBgBtn(); };
  earnGuideView_ = gebad::guidePanel(
      {0, 0, W, upperHeight}, gebad::guidePicture("tips_01", 5, upperHeight, "点击“赚佣金”，回答问题就能赚钱"), close);
  earnGuideBottomView_ = gebad::guidePanel({W * 0.5, upperHeight, W * 0.5, kBottomBarHeight}, {}, close);
  window->addOverlay(earnGuideView_);
  window->addOverlay(earnGuideBottomView_);
  // Set once the overlays are in the window, so clickEarn does not try to close a guide that never
  // appeared.
  isShowEarnGuide_ = true;
}

void GEBAdDetailsViewController::clickEarnGuideBgBtn() {
  // The overlays are hidden here and stay in the window until removeGuides takes them out.
  if (earnGuideView_) earnGuideView_->setHidden(true);
  if (earnGuideBottomView_) earnGuideBottomView_->setHidden(true);
  isShowEarnGuide_ = false;
  gebad::defaults().setObject(kGuideShownKey, true);
  gebad::defaults().synchronize();
}

void GEBAdDetailsViewController::showCommentGuide() {
  ui::Window* window = gebad::guideWindow();
  if (!window) return;
  const ui::Size screen = ui::Window::screenSize();
  const double W = screen.width, H = screen.height;
  // Here the gap is the question panel's strip: the upper panel ends where the question panel
  // begins, and the lower one covers the bottom bar.
  const double upperHeight = H - kBottomBarHeight - kPanelHeight;
  auto close = [this] { clickCommentGuideBgBtn(); };
  commentGuideTopView_ = gebad::guidePanel(
      {0, 0, W, upperHeight}, gebad::guidePicture("tips_02", 30, upperHeight, "选对答案，佣金立即到账"), close);
  commentGuideBottomView_ = gebad::guidePanel({0, H - kBottomBarHeight, W, kBottomBarHeight}, {}, close);
  window->addOverlay(commentGuideTopView_);
  window->addOverlay(commentGuideBottomView_);
  isShowCommentGuide_ = true;
}

void GEBAdDetailsViewController::clickCommentGuideBgBtn() {
  if (commentGuideTopView_) commentGuideTopView_->setHidden(true);
  if (commentGuideBottomView_) commentGuideBottomView_->setHidden(true);
  isShowCommentGuide_ = false;
  // Both guides store the same key, so closing either of them ends the series for later ads.
  gebad::defaults().setObject(kGuideShownKey, true);
  gebad::defaults().synchronize();
}

void GEBAdDetailsViewController::removeGuides() {
  // Overlays in the window must not outlive the screen they teach.
  for (const auto& overlay : {earnGuideView_, earnGuideBottomView_, commentGuideTopView_, commentGuideBottomView_}) {
    if (overlay) overlay->removeFromSuperview();
  }
}

void GEBAdDetailsViewController::clickTipBtn(ui::Button& sender) {
  if (sender.tag() == kTipCloseTag) {
    gebad::event("addetail_popup_cancel");
  } else if (sender.tag() == kTipLikeTag) {
    // The button is passed on so that clickFavor can recognise it and leave an existing like
    // alone.
    clickFavor(&sender);
  }
  fadeOut(tipView_);
}

void GEBAdDetailsViewController::clickFirstTipShare() {
  clickFirstTipClose();
  gebad::event("addetail_share");
  share();
}

void GEBAdDetailsViewController::clickFirstTipClose() { fadeOut(firstTipView_); }

void GEBAdDetailsViewController::clickFirstTipGetMoreMoney() {
  gebad::event("addetail_moremoney");
  pushScreen("RKPayment", "RKStrategyViewController", Json::object());
}

void GEBAdDetailsViewController::clickEditTipCloseBtn() { fadeOut(editUserInfoTipView_); }

void GEBAdDetailsViewController::clickEditTipSureBtn() {
  // The tip is closed before the profile screen opens, so it is gone when the person comes back.
  clickEditTipCloseBtn();
  pushScreen("RKAccount", "JMVGenderViewController", Json::object());
}

// ---- liking ----

void GEBAdDetailsViewController::setLikeLook(bool liked) {
  const ui::Image image = ui::Image::named(liked ? "btn_like_pressed" : "btn_like_normal");
  // Both bars change together, because either may be the visible one. The label's text is also the
  // state: clickFavor reads iLikeLab_ to choose between liking and taking the like back.
  iLikeImgView_->setImage(image);
  specialLikeImgView_->setImage(image);
  for (const auto& lab : {iLikeLab_, specialLikeLab_}) {
    lab->setText(liked ? kLikedTitle : kLikeTitle);
    lab->setTextColor(gebad::hex(liked ? "#e3383e" : "#757575"));
  }
}

void GEBAdDetailsViewController::recordLike(bool liked) {
  if (!adDetail_) return;
  // Only a change counts: a second like sent before the first one's reply counts the person once,
  // as the service does.
  if (adDetail_->favoritedFlag() != liked && adDetail_->favoritedNum) {
    adDetail_->favoritedNum = gebad::shiftedCount(*adDetail_->favoritedNum, liked ? 1 : -1);
    // The count appears in the table's info row alone, so that one row is redrawn; the picture
    // layout shows no count.
    if (!adDetail_->isLargePicture()) detailsTableView_->reloadRows({{0, 4}});
  }
  // This has to follow the comparison above, which needs the mark as it was before.
  adDetail_->favorited = liked ? "1" : "0";
}

void GEBAdDetailsViewController::clickFavor(ui::Button* sender) {
  if (!adDetail_) return;
  gebad::event("addetail_favorite");
  const std::string& state = iLikeLab_->text();
  // The earned tip's button can only add a like, so on a liked ad it does nothing. The bar buttons
  // go on and switch between the two states.
  if (sender && sender->currentTitle() == kLikeAdTitle && state == kLikedTitle) return;
  if (state == kLikeTitle) {
    like();
  } else if (state == kLikedTitle) {
    unlike();
  }
}

void GEBAdDetailsViewController::like() {
  // The screen is held until the reply, so the liked ad is stored below even if the person has
  // left in the meantime.
  auto self = std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  RKDataHelper::shareInstance().postAdFavoriteWithAdvertisingId(
      adId_,
      [self](const Json&) {
        self->showAlertMessage(std::string(kLikedToast));
        Json liked = gebad::defaults().objectForKey(UJLoginStore::kLikedAdKey);
        // Nothing stored yet, or a value of another kind, starts a new object. Entries are keyed
        // by ad id, so liking an ad again replaces its entry.
        if (!liked.is_object()) liked = Json::object();
        const std::string id = self->adDetail_ && self->adDetail_->id ? *self->adDetail_->id : self->adId_;
        const auto shop = self->adDetail_ ? self->adDetail_->shop : nullptr;
        // A record without a shop position still gets its entry; the close-to-shop check reads
        // empty coordinates as 0.
        liked[id] = Json{{"advertisingId", id},
                         {"closeToTime", ""},
                         {"distance", ""},
                         {"latitude", shop ? shop->latitude.value_or("") : ""},
                         {"longitude", shop ? shop->longitude.value_or("") : ""},
                         {"shopId", shop ? shop->id.value_or("") : ""}};
        self->recordLike(true);
        self->setLikeLook(true);
        gebad::defaults().setObject(UJLoginStore::kLikedAdKey, liked);
        gebad::defaults().synchronize();
      },
      [self](const std::optional<std::string>& message) { self->showAlertMessage(message); });
}

void GEBAdDetailsViewController::unlike() {
  auto self = std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  RKDataHelper::shareInstance().deleteAdFavoriteWithAdvertisingId(
      {adId_},
      [self](const Json&) {
        // The record and the look change after the service has agreed, so a failed request leaves
        // the like as it was.
        self->recordLike(false);
        self->setLikeLook(false);
      },
      [self](const std::optional<std::string>& message) { self->showAlertMessage(message); });
}

// ---- actions ----

void GEBAdDetailsViewController::pushScreen(const std::string& storyboard, const std::string& identifier,
                                            const Json& arguments) {
  auto screen = ui::ScreenFactory::instantiate(storyboard, identifier, arguments);
  // An unknown screen, or a missing navigation controller, ends the call without a message.
  if (!screen || !navigationController()) return;
  screen->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(screen, true);
}

void GEBAdDetailsViewController::switchToStore() {
  // A shop without an id is passed on as a JSON null and not as an empty text.
  const auto shop = adDetail_ ? adDetail_->shop : nullptr;
  pushScreen(kStoryboard, "GEBStoreDetailsViewController",
             Json{{"storeId", shop && shop->id ? Json(*shop->id) : Json()}});
}

void GEBAdDetailsViewController::switchToMap() {
  // The visit is reported with empty handlers for both outcomes, so the map opens whatever the
  // service answers.
  UJDataHelper::shareInstance().gotoStoreWithAdID(adDetail_ ? adDetail_->id : std::nullopt, [] {},
                                                  [](const std::optional<std::string>&) {});
  const auto shop = adDetail_ ? adDetail_->shop : nullptr;
  // Missing coordinates, and texts that are no number, read as 0.
  auto coordinate = [](const std::optional<std::string>& text) { return text ? std::strtod(text->c_str(), nullptr) : 0.0; };
  Json arguments{{"locPt", {{"latitude", locPt_.latitude}, {"longitude", locPt_.longitude}}},
                 {"shopName", shop && shop->name ? Json(*shop->name) : Json()},
                 {"adress", shop && shop->address ? Json(*shop->address) : Json()},
                 {"shopCoordinate",
                  {{"latitude", coordinate(shop ? shop->latitude : std::nullopt)},
                   {"longitude", coordinate(shop ? shop->longitude : std::nullopt)}}},
                 {"distance", shopDistance_}};
  pushScreen(kStoryboard, "RKGoToShopController", arguments);
}

void GEBAdDetailsViewController::clickAskBtn() {
  // The contact is reported the same way as in switchToMap: its outcome has no say in whether the
  // call is made.
  UJDataHelper::shareInstance().phoneContactWithAdID(adDetail_ ? adDetail_->id : std::nullopt, [] {},
                                                     [](const std::optional<std::string>&) {});
  const auto shop = adDetail_ ? adDetail_->shop : nullptr;
  // A shop without a number gives an empty text; when call() returns false the person sees a
  // message.
  const std::string number = shop && shop->phoneNo ? *shop->phoneNo : "";
  // The platform's dialler asks the user before it calls.
  if (!sdk::SystemActions::shared().call(number)) showAlertMessage(std::string("商家暂无可拨打的电话"));
}

std::shared_ptr<RKAdDetailStoreInfoCell> GEBAdDetailsViewController::storeCell() {
  // The result is null when the table has no such cell at the moment, and clickFollowStore then
  // does nothing.
  return std::dynamic_pointer_cast<RKAdDetailStoreInfoCell>(detailsTableView_->cellForRow({1, 0}));
}

void GEBAdDetailsViewController::recordFollow(bool followed) {
  // The page is drawn again from the record (after an answer, for one): the record keeps what the
  // person chose until the next fetch brings the service's word.
  if (adDetail_) adDetail_->favoritedShop = followed ? "1" : "0";
}

void GEBAdDetailsViewController::clickFollowStore() {
  auto cell = storeCell();
  if (!cell) return;
  const std::string shopId = adDetail_ && adDetail_->shop ? adDetail_->shop->id.value_or("") : "";
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  auto failure = [weak](const std::optional<std::string>& message) {
    if (auto self = weak.lock()) self->showAlertMessage(message);
  };
  // The label's text is the state, as with liking: its two known texts lead to following or
  // unfollowing, and any other text to nothing.
  const std::string state = cell->followStoreLab()->text();
  if (state == RKAdDetailStoreInfoCell::kNotFollowed) {
    // The label changes after the service has agreed. The handler owns the cell but holds the
    // screen weakly, so the reply may come after the screen has closed.
    RKDataHelper::shareInstance().putStoreFavoriteWithID(
        shopId,
        [weak, cell](const Json&) {
          if (auto self = weak.lock()) {
            self->showAlertMessage(std::string(kFollowedToast));
            self->recordFollow(true);
          }
          cell->followStoreLab()->setText(RKAdDetailStoreInfoCell::kFollowed);
        },
        failure);
  } else if (state == RKAdDetailStoreInfoCell::kFollowed) {
    RKDataHelper::shareInstance().deleteStoreFavoriteWithID(
        shopId,
        [weak, cell](const Json&) {
          if (auto self = weak.lock()) self->recordFollow(false);
          cell->followStoreLab()->setText(RKAdDetailStoreInfoCell::kNotFollowed);
        },
        failure);
  }
}

void GEBAdDetailsViewController::clickShare() {
  if (!adDetail_) return;
  const RKAdModel& ad = *adDetail_;
  shareWithTitle(ad.shop ? ad.shop->name : std::nullopt, ad.title, ad.image, ad.shareUrl);
}

void GEBAdDetailsViewController::toShare() { share(); }

void GEBAdDetailsViewController::onReturnBtnClicked() {
  // An open earn tip has to be closed first; until then going back is ignored, and no event is
  // sent.
  if (!tipView_->isHidden() || !firstTipView_->isHidden()) return;
  gebad::event("addetail_back");
  if (navigationController()) navigationController()->popViewController(true);
}

void GEBAdDetailsViewController::clickToStoreBtn(ui::Button& sender) {
  if (!adDetail_) return;
  // The title says which stage the order is in: kToStoreTitle brings up the explaining tip, while
  // kPayBillTitle goes straight on to paying.
  const std::string title = sender.currentTitle();
  if (title == kToStoreTitle) {
    gebad::event("addetail_order");
    // fadeOut leaves the tip at alpha 0, so it is made opaque again before it is shown.
    toStoreTipView_->setAlpha(1);
    toStoreTipView_->setHidden(false);
    popIn(toStoreTipView_, 0.25);
  } else if (title == kPayBillTitle) {
    clickTostorePayBtn();
  }
}

void GEBAdDetailsViewController::clickTostoreSeeAgainBtn() {
  gebad::event("addetail_popup_cancel");
  fadeOut(toStoreTipView_);
}

void GEBAdDetailsViewController::openPayTheBill() {
  clickTostoreSeeAgainBtn();
  gebad::event("addetail_popup_payment");
  // The order id is read from the record, so clickTostorePayBtn has to store a new one there
  // before it calls this.
  const auto& order = adDetail_ ? adDetail_->relatedOrderId : std::nullopt;
  pushScreen("RKPayment", "RKPayTheBillViewController", Json{{"orderId", order ? Json(*order) : Json()}});
}

void GEBAdDetailsViewController::clickTostorePayBtn() {
  if (!adDetail_) return;
  // An order that is already known is paid as it is; one is created just when the id is missing or
  // empty.
  if (adDetail_->relatedOrderId && !adDetail_->relatedOrderId->empty()) {
    openPayTheBill();
    return;
  }
  // One order at a time: a second tap while the first is on its way would make a second order
  // and push a second pay screen.
  if (orderRequestRunning_) return;
  // Both reply handlers clear this flag. A new way out of this method after this line has to clear
  // it too, or the button would stay dead.
  orderRequestRunning_ = true;
  showProgressHUD();
  const RKAdModel& ad = *adDetail_;
  std::weak_ptr<GEBAdDetailsViewController> weak =
      std::static_pointer_cast<GEBAdDetailsViewController>(shared_from_this());
  RKDataHelper::shareInstance().userCreatOrderWithAdvertisingID(
      ad.id, ad.descp, ad.shop ? ad.shop->id : std::nullopt, ad.title,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        self->orderRequestRunning_ = false;
        self->hideProgressHUD();
        // A bill without its order cannot be paid: a reply that names none made no order.
        auto id = RKOrderReply::createdOrderId(data);
        if (!id) {
          self->showAlertMessage(std::string(RKOrderReply::kFailedMessage));
          return;
        }
        // With the id in the record, the next tap goes straight to paying and makes no second
        // order. The new title below does the same for clickToStoreBtn.
        if (self->adDetail_) self->adDetail_->relatedOrderId = id;
        self->toStoreBtn_->setTitle(std::string(kPayBillTitle));
        self->openPayTheBill();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // Clearing the flag lets the person try again after a failure.
        self->orderRequestRunning_ = false;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}
