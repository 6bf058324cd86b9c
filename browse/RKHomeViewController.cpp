/*
 * Runs the home screen: a table with an optional banner row in section 0 and the ad feed in
 * section 1, under an address bar that also opens an industry panel. Feed requests start at
 * refresh(), which checks address, network and district before the pager calls requestFeed() with
 * a ticket; the answer fills adsArr_ and reloads the table. The table callbacks keep no state of
 * their own: rows, heights and footer follow from adsArr_, bannerData_ and the success flags, so
 * those must be updated before reloadData(). setUI() has to run before the calls that fetch data,
 * because their callbacks use the views and the pager.
 */
#include "browse/RKHomeViewController.h"

#include "browse/GEBAdDetailsViewController.h"
#include "browse/RKActivitiesViewController.h"

#include "api/RKDataHelper.h"
#include "api/RKDistrictDomainSwitch.h"
#include "api/Utils.h"
#include "browse/RKHomeActivitiesCell.h"
#include "browse/RKHomeAddressView.h"
#include "browse/RKHomeTableCell.h"
#include "browse/RKIndustryViewController.h"
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKBannerModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/RKPaoMaView.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// These strings name values kept in the user defaults, so changing one makes the value stored
// under the old string unreadable, and a guide already dismissed would count as not yet shown.
constexpr const char* kHomeNetworkStatusKey = "USERDEFAULTS_NETWORK_STATUS";
constexpr const char* kHomeGuideShownKey = "USERDEFAULTS_ISSHOW_GUIDE_HOME";
constexpr const char* kHomeIncomeKey = "USERDEFAULTS_USER_INCOME";
constexpr const char* kHomeOpenPageKey = "USERDEFAULTS_OPENPAGE";
constexpr double kHomeBannerHeight = RKHomeViewController::kBannerRowHeight;
// The guide's hole around the first ad row, below the address bar.
constexpr double kHomeGuideHoleInset = 3;
// The smallest hole; showHomeGuide() enlarges it when the first ad row is taller.
constexpr double kHomeGuideHoleHeight = 225;
constexpr double kHomeGuideSide = 7;
// Nearly zero height, returned for table parts that should take no visible room.
constexpr double kHomeNone = 0.01;

foundation::UserDefaults& homeDefaults() { return foundation::UserDefaults::standardUserDefaults(); }

// The label is 30 high, which is also what footerHeight() reserves once the feed has ended.
// Callers that need another position set the frame again.
std::shared_ptr<ui::Label> homeFooterLabel(double width, const std::string& text, double fontSize = 13) {
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, width, 30});
  label->setText(text);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  return label;
}

}  // namespace

RKHomeViewController::RKHomeViewController() = default;

// viewWillDisappear() normally empties observers_; this covers a screen destroyed while still
// registered. Detaching ends the pager's hold on the table, and the null check is for a screen
// whose setUI() never ran.
RKHomeViewController::~RKHomeViewController() {
  for (auto token : observers_) foundation::NotificationCenter::defaultCenter().removeObserver(token);
  if (pager_) pager_->detach();
}

// The container calls layoutViews() on its layout passes, which may happen before setUI() has made
// the subviews. That is why layoutViews() tests each one for null.
void RKHomeViewController::loadView() {
  auto root = std::make_shared<ui::ContainerView>([this] { layoutViews(); });
  root->setFrame({{}, ui::Window::screenSize()});
  root->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  setView(root);
}

void RKHomeViewController::layoutViews() {
  auto root = view();
  double w = root->bounds().width();
  double h = root->bounds().height();
  // Under the navigation bar and above the tab bar.
  double top = tableTop();
  // Room is kept for the tab bar only when there is one and this screen does not hide it. The
  // table height is then clamped at 0, so a very small view cannot give a negative height.
  double bottom = (tabBarController() && !hidesBottomBarWhenPushed()) ? ui::TabBar::height : 0;
  if (tableView_) tableView_->setFrame({0, top, w, std::max(0.0, h - top - bottom)});
  // The button is 44 square and 15 from both edges: in a view 375 wide, x is 375 - 15 - 44 = 316.
  // It is measured from the top of the tab bar, not from the screen's end.
  if (goTopBtn_) goTopBtn_->setFrame({w - 15 - 44, h - bottom - 15 - 44, 44, 44});
  // The notice rests behind the navigation bar until it has something to say.
  if (paoMaView_) paoMaView_->setFrame({0, ui::NavigationBar::height - (isNoticeShown_ ? 0 : kNoticeHeight), w, kNoticeHeight});
  double panelTop = top + RKHomeAddressView::kHeight;
  // Asking isViewLoaded() first avoids loading the panel's view as a side effect of layout. The
  // panel and the dim button both start right below the address bar as it stands when pinned to
  // the table's top.
  if (industryVC_ && industryVC_->isViewLoaded()) industryVC_->view()->setFrame({0, panelTop, w, kIndustryPanelHeight});
  if (backgroundBtn_) backgroundBtn_->setFrame({0, panelTop, w, std::max(0.0, h - panelTop)});
}

// The table, the industry panel and the guide's hole all take their position from this value,
// directly or through the table's frame, so a visible notice pushes them down together.
double RKHomeViewController::tableTop() const {
  return ui::NavigationBar::height + (isNoticeShown_ ? kNoticeHeight : 0);
}

// setUI() comes before the requests: the notice callback, for one, uses paoMaView_ without a null
// check.
void RKHomeViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  showLaunchView();
  setUI();
  checkLoctionService();
  getAddress();
  getNewestVer();
  getNotifyData();
}

void RKHomeViewController::setUI() {
  setTitle("Orvalo");
  setRightBarButtonWithImage("ic_topbar_share_nor", std::nullopt, 1, [this] {
    sdk::Analytics::shared().event("homepage_share");
    share();
  });
  // layoutViews() already puts the table under the navigation bar, so an automatic inset would add
  // the same gap twice.
  setAutomaticallyAdjustsScrollViewInsets(false);
  if (auto* tabs = tabBarController()) tabs->tabBar()->setTintColor(Utils::colorWithHexString("#222222"));
  tabBarItem().setSelectedImage(ui::Image::named("ic_home_pressed"));

  // Added first: the table slides over it and the navigation bar covers it.
  paoMaView_ = std::make_shared<RKPaoMaView>();
  view()->addSubview(paoMaView_);

  tableView_ = std::make_shared<ui::TableView>(ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  tableView_->registerCell(RKHomeTableCell::kReuseIdentifier, [] { return std::make_shared<RKHomeTableCell>(); });
  tableView_->registerCell(RKHomeActivitiesCell::kReuseIdentifier,
                           [] { return std::make_shared<RKHomeActivitiesCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  goTopBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  goTopBtn_->setTitle(std::string("顶部"));
  goTopBtn_->setTitleColor(ui::Color::whiteColor());
  goTopBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  goTopBtn_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
  goTopBtn_->setCornerRadius(22);
  // Hidden until scrollViewDidScroll() sees the table past kGoTopOffset.
  goTopBtn_->setHidden(true);
  goTopBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickGoTopBtn(); });
  view()->addSubview(goTopBtn_);

  backgroundBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  backgroundBtn_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));
  backgroundBtn_->setHidden(true);
  backgroundBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickBgBtn(); });
  // Escape and Return close the industry panel as a tap beside it does: the industry stays.
  backgroundBtn_->setEscapeAction([this] { clickBgBtn(); });
  backgroundBtn_->setReturnAction([this] { clickBgBtn(); });
  view()->addSubview(backgroundBtn_);
  industryVC_ = std::make_shared<RKIndustryViewController>();
  // Called for its side effect: the panel's view is loaded now, so the layoutViews() at the end of
  // setUI() can give it a frame. hideIndustryView() reads that view's height as soon as the screen
  // appears.
  industryVC_->view();

  RKPagedListController::Options options;
  // The pager needs the page size for its end rule, which works on the item count requestFeed()
  // hands to the ticket. The size asked of the server and this option must agree, or the list
  // would end too early or not at all.
  options.pageSize = kPageSize;
  options.firstPage = 1;
  options.endRule = RKPagedListController::EndRule::ShortPage;
  // The controller owns the pager and the pager keeps these callbacks. A strong pointer here would
  // make a cycle and neither would be freed.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pager_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& t) {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->requestFeed(t);
  });
  pager_->attach(tableView_);
  // A pull goes through refresh() and not straight to the pager, because address, network and
  // district have to be checked first. In return, each path there that starts no load must call
  // endPull() itself, or the spinner would stay.
  pager_->setPullAction([weak] {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->refresh();
  });

  submitBPushChannelId();
  adsArr_.clear();
  // The flags start as if address and ads had succeeded, although neither has been fetched. With
  // isFirstLoadAd_ set and no ads, footerState() then falls through to Searching instead of
  // reporting an error while the first answers are on their way.
  isSuccessGetAddress_ = true;
  isSuccessGetAd_ = true;
  isFirstLoadAd_ = true;
  isStartRefreshAddress_ = false;
  industryName_ = kDefaultIndustryName;
  // The container may have been laid out before these views existed, so they are placed once by
  // hand here.
  layoutViews();
}

// Observers live from here to viewWillDisappear(). Old tokens are removed first, so a second
// appearance without a disappearance in between does not register twice and handle one
// notification two times.
void RKHomeViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  hideIndustryView();
  sdk::Analytics::shared().event("homepage");
  auto& center = foundation::NotificationCenter::defaultCenter();
  for (auto token : observers_) center.removeObserver(token);
  observers_.clear();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  observers_.push_back(center.addObserver(this, "NOTIFICATION_USERLOCATION_UPDATE", [weak](const auto&) {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->upDateUserLocation();
  }));
  // No observer is registered while the screen is away, so the stored flag is checked to catch a
  // location update announced in that time.
  if (homeDefaults().boolForKey("USERDEFAULTS_USER_LOCATION_IS_UPDATE")) upDateUserLocation();
  observers_.push_back(center.addObserver(this, "NOTIFICATION_BPUSH_CHANNEL_ID_UPDATE", [weak](const auto&) {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->submitBPushChannelId();
  }));
}

void RKHomeViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  hideIndustryView();
  // The guide's covers lie on the window, not in this screen's view, so without this they would
  // stay on top of the next screen.
  clickbgGuide();
  // Keeps a feed answer that arrives after leaving from opening the guide over another screen.
  isGotoOtherView_ = true;
  auto& center = foundation::NotificationCenter::defaultCenter();
  for (auto token : observers_) center.removeObserver(token);
  observers_.clear();
}

// ---- the feed ----

bool RKHomeViewController::networkIsOn() {
  // An absent flag counts as on, as the reachability monitor starts it.
  if (!homeDefaults().hasKey(kHomeNetworkStatusKey)) return true;
  return homeDefaults().boolForKey(kHomeNetworkStatusKey);
}

// An empty result means there is nothing to ask the server for. Callers tell the two causes apart
// by city_: empty while no address is known, filled when the city has no district id.
std::optional<std::string> RKHomeViewController::districtId() const {
  if (city_.empty()) return std::nullopt;
  return Utils::getCityIDWithCityName(city_);
}

bool RKHomeViewController::isNoMoreData() const { return pager_ && pager_->isComplete(); }

// Works through the gates in order: address, network, district. A failed gate ends the pull and
// returns; past the last one the pager either restarts for a new list or refreshes the current
// one. The banners are requested first and do not depend on the feed's outcome.
void RKHomeViewController::refresh() {
  getAcitvitiesData();
  if (!isSuccessGetAddress_) {
    // This path goes to the address lookup and loads no page, so the pager would not end the pull
    // by itself.
    pager_->endPull();
    refreshAddress();
    return;
  }
  if (!networkIsOn()) {
    pager_->reset();
    // With the district forgotten, the next refresh() that finds a network sees a difference and
    // restarts the pager instead of refreshing a list that is no longer there.
    feedDistrict_.reset();
    adsArr_.clear();
    tableView_->reloadData();
    pager_->endPull();
    hideProgressHUD();
    return;
  }
  std::optional<std::string> district = districtId();
  if (!district) {
    // No feed without a district: before the first fix the address is still on its way; a city
    // the district list does not know has no ads.
    pager_->endPull();
    hideProgressHUD();
    if (!city_.empty()) {
      pager_->reset();
      feedDistrict_.reset();
      adsArr_.clear();
      // These two flags steer footerState() past NetworkPoorRetry and Searching to EmptyDistrict,
      // since no request will follow that could change them.
      isFirstLoadAd_ = false;
      isSuccessGetAd_ = true;
      tableView_->reloadData();
    }
    return;
  }
  if (adsArr_.empty()) {
    // With no rows to look at, the footer is the only feedback, so it is redrawn before the
    // request starts. When rows exist they stay in place until the new page replaces them.
    isFirstLoadAd_ = true;
    tableView_->reloadData();
  }
  // Another district or industry is another list: what is in flight for the old one is dropped.
  if (feedDistrict_ != district || feedIndustry_ != industryID_) {
    // Both fields are set before restart(), because requestFeed() reads them and not city_ or
    // industryID_.
    feedDistrict_ = district;
    feedIndustry_ = industryID_;
    pager_->restart();
  } else {
    pager_->refresh();
  }
}

void RKHomeViewController::loadMore() { pager_->loadMore(); }

// Loads one page for the pager. Each path must settle the ticket with succeed() or fail(), or the
// pager would wait for this page without end. District and industry come from the pair fixed by
// refresh(), so a city change between two pages cannot mix two lists.
void RKHomeViewController::requestFeed(const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
  std::optional<std::string> district = feedDistrict_;
  // The request takes the district as a number; an id that does not parse is handled like a
  // missing one and fails the ticket.
  auto districtNumber = district ? RKHomeIdNumber(*district) : std::nullopt;
  if (!isSuccessGetAddress_ || !districtNumber) {
    ticket->fail();
    hideProgressHUD();
    return;
  }
  // Two pixels per point for a picture as wide as the screen less 16 points: a width of 375 gives
  // 2 * (375 - 16) = 718.
  int imageWidth = static_cast<int>(2 * (ui::Window::screenSize().width - 16));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().getAdWithDistrictCity(
      *districtNumber, std::nullopt, feedIndustry_, kImageHeight, imageWidth, true, false, ticket->page(),
      [weak, ticket](const std::vector<std::shared_ptr<RKAdListModel>>& ads) {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        // A false result means the ticket no longer counts, for example after a restart for
        // another district, and then nothing on screen may change. The count passed is that of the
        // raw answer: null entries are dropped below, and counting them out here could make a full
        // page look short.
        if (!self || !ticket->succeed(ads.size())) return;
        self->isSuccessGetAd_ = true;
        self->isFirstLoadAd_ = false;
        // A refresh or restart clears the old rows only now, when the new ones are at hand; a
        // further page is appended.
        if (ticket->replaces()) self->adsArr_.clear();
        for (const auto& ad : ads) {
          if (ad) self->adsArr_.push_back(ad);
        }
        self->hideProgressHUD();
        self->tableView_->reloadData();
        // The guide points at the first ad row, so it needs at least one ad. It is skipped if it
        // was dismissed before, is already up, the screen has been left, or the stored income is
        // above 0.
        if (!self->adsArr_.empty() && !homeDefaults().boolForKey(kHomeGuideShownKey) && !self->isShowGuide_ &&
            !self->isGotoOtherView_ && !(homeDefaults().doubleForKey(kHomeIncomeKey) > 0)) {
          self->showHomeGuide();
        }
      },
      [weak, ticket](const std::optional<std::string>& message) {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        // As with success, an outdated ticket must not change flags or raise an alert. Otherwise
        // the rows already loaded stay, and the retry footer appears only when there are none.
        if (!self || !ticket->fail()) return;
        self->isSuccessGetAd_ = false;
        self->isFirstLoadAd_ = false;
        self->hideProgressHUD();
        self->showAlertMessage(message);
        self->tableView_->reloadData();
      });
}

// Called back by the detail page to mark an ad the user has dealt with. The feed may have been
// replaced since the row was tapped, so the row number alone is not trusted: if row 4 now holds ad
// 31 and the caller says 17, nothing happens.
void RKHomeViewController::reloadTableWithBackAdId(const std::string& adId, bool isComment, long backRow) {
  if (!isComment || backRow < 0 || backRow >= static_cast<long>(adsArr_.size())) return;
  auto& ad = adsArr_[static_cast<std::size_t>(backRow)];
  auto given = RKHomeIdNumber(adId);
  auto shown = ad && ad->id ? RKHomeIdNumber(*ad->id) : std::nullopt;
  // The ids are compared as numbers, so differences in spelling do not matter. An id that is
  // missing or does not parse on either side counts as no match.
  if (!given || given != shown) return;
  ad->interested = "1";
  tableView_->reloadRows({ui::IndexPath::forRow(static_cast<int>(backRow), 1)});
}

void RKHomeViewController::clickGoTopBtn() {
  sdk::Analytics::shared().event("homepage_top");
  tableView_->setContentOffset({0, 0}, true);
}

// ---- banners and launch page ----

void RKHomeViewController::getAcitvitiesData() {
  // Without a district the banners on screen stay as they are; the same holds when the request
  // fails, since only a successful answer writes bannerData_.
  auto district = districtId();
  if (!district) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().getBannersWithDistrictId(
      *district,
      [weak](const std::vector<std::shared_ptr<RKBannerModel>>& banners) {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        if (!self) return;
        self->bannerData_ = banners;
        self->tableView_->reloadData();
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->showAlertMessage(message);
      });
}

void RKHomeViewController::getOpenPage() {
  auto district = districtId();
  if (!district) return;
  RKDataHelper::shareInstance().getOpenPageWithDistrictId(
      *district,
      [](const Json& data) {
        // An empty answer means there is no launch page now, so the stored one is removed instead
        // of being left for a later start. The callback touches only the defaults and therefore
        // needs no pointer to the screen.
        if (data.is_object() && !data.empty()) {
          homeDefaults().setObject(kHomeOpenPageKey, data);
        } else {
          homeDefaults().removeObjectForKey(kHomeOpenPageKey);
        }
        homeDefaults().synchronize();
      },
      [](const std::optional<std::string>&) {});
}

void RKHomeViewController::showLaunchView() {
  launch_.show(view()->window());
  // The city is not known yet: this asks for nothing; the fetch that counts follows the address.
  getOpenPage();
}

void RKHomeViewController::removeLaunchView() { launch_.remove(); }

// ---- the notice ----

void RKHomeViewController::getNotifyData() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().getVariousNotifyWithlayoutApp(
      kNoticeScreenCode,
      [weak](const Json& data) {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        if (!self || !data.is_object()) return;
        auto content = data.find("content");
        // Without a non-empty text the notice stays behind the navigation bar and no timer is
        // started.
        if (content == data.end() || !content->is_string() || content->get<std::string>().empty()) return;
        long seconds = static_cast<long>(foundation::integerValue(data.value("viewSec", Json())));
        self->paoMaView_->showText(content->get<std::string>());
        self->paoMaView_->startDurationSeconds(seconds, [weak] {
          if (auto screen = std::static_pointer_cast<RKHomeViewController>(weak.lock())) screen->closeNotice();
        });
        // The flag is switched inside the animation block so that the frames set by layoutViews()
        // are animated: the notice slides out from under the bar while the table moves down by
        // kNoticeHeight.
        ui::View::animate(kNoticeAnimationSeconds, [self] {
          self->isNoticeShown_ = true;
          self->layoutViews();
        });
      },
      [](const std::optional<std::string>&) {});
}

// The reverse of the opening in getNotifyData(), run when the notice's time is over.
void RKHomeViewController::closeNotice() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(kNoticeAnimationSeconds, [weak] {
    auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
    if (!self) return;
    self->isNoticeShown_ = false;
    self->layoutViews();
  });
}

// ---- the banner carousel ----

std::size_t RKHomeViewController::numberOfImageInScrollView(RKAutoScrollView&) {
  return bannerData_ ? bannerData_->size() : 0;
}

void RKHomeViewController::imageAtIndex(RKAutoScrollView&, std::size_t index, ui::ImageView& imageView) {
  if (!bannerData_ || index >= bannerData_->size() || !(*bannerData_)[index]) return;
  auto target = std::static_pointer_cast<ui::ImageView>(imageView.shared_from_this());
  // The image view may be gone when the download ends, so the completion holds it weakly. Only
  // pictures fetched from the network fade in; cached ones appear at once, which avoids a flicker
  // when the carousel comes round again.
  std::weak_ptr<ui::ImageView> weak = target;
  net::ImageCache::shared().setImage(target, (*bannerData_)[index]->picUri.value_or(""),
                                     ui::Image::named("ad_pic_pbackground"), [weak](const ui::Image&, bool fromNetwork) {
                                       auto view = weak.lock();
                                       if (!view || !fromNetwork) return;
                                       view->setAlpha(0);
                                       ui::View::animate(0.4, [view] { view->setAlpha(1); });
                                     });
}

void RKHomeViewController::didTappedImageAtIndex(RKAutoScrollView&, std::size_t index) {
  // Events are numbered from 1, so index 0 reports homepage_banner1. The tap is counted before the
  // checks below, even if the banner has no page to open.
  sdk::Analytics::shared().event("homepage_banner" + std::to_string(index + 1));
  if (!bannerData_ || index >= bannerData_->size() || !(*bannerData_)[index]) return;
  const auto& banner = *(*bannerData_)[index];
  // A banner without an address, or with one the page would refuse, stays a plain picture and does
  // not open an empty page.
  if (!banner.url || !RKActivitiesViewController::opensAddress(*banner.url)) return;
  Json arguments = {{"activityUrl", *banner.url},
                    {"activityTitle", banner.title.value_or("")},
                    {"imgUrl", banner.picUri.value_or("")}};
  auto page = ui::ScreenFactory::instantiate("RKBrowse", "RKActivitiesViewController", arguments);
  if (!page || !navigationController()) return;
  page->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(page, true);
}

// ---- the industry panel ----

void RKHomeViewController::clickAllIndustry() {
  if (bIsIndustryAnimation_) return;
  bIsIndustryAnimation_ = true;
  // The panel has a fixed place under the top of the table, which fits only when the address bar
  // is pinned there. That is so once the banner row has been scrolled away or when there is none;
  // at offset 0 with a banner the table is first scrolled by kBannerRowHeight.
  bool barAtTop = tableView_->contentOffset().y >= kBannerRowHeight || !bannerData_ || bannerData_->empty();
  if (isShowIndustry_) {
    hideIndustryView();
  } else if (barAtTop) {
    showIndustryView();
  } else {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::View::animate(
        kIndustryAnimationSeconds,
        [weak] {
          if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) {
            self->tableView_->setContentOffset({0, kBannerRowHeight});
          }
        },
        [weak](bool) {
          if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->showIndustryView();
        });
  }
}

// Takes the same lock as clickAllIndustry(), so a quick second tap cannot start another closing
// animation.
void RKHomeViewController::clickBgBtn() {
  if (bIsIndustryAnimation_) return;
  bIsIndustryAnimation_ = true;
  hideIndustryView();
}

// Opens the panel. layoutViews() must come first, as it gives the panel the height that is read
// next as the starting offset; the animation then brings that offset to 0. The panel is added
// after backgroundBtn_ and so lies above the dimming.
void RKHomeViewController::showIndustryView() {
  auto panel = industryVC_->view();
  layoutViews();
  industryVC_->setBottomConstraint(panel->bounds().height());
  view()->addSubview(panel);
  addChildViewController(industryVC_);
  backgroundBtn_->setHidden(false);
  std::string current = headView_ ? headView_->industryBtn()->currentTitle() : industryName_;
  industryVC_->setIndustry(current);
  industryVC_->tableView()->reloadData();
  auto red = Utils::colorWithHexString("#e3383e");
  if (headView_) {
    headView_->industryBtn()->setTitleColor(red);
    headView_->expandImg()->setImage(ui::Image::named("uphome"));
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  industryVC_->setSelectIndustryBlock([weak](const std::string& name, const std::string& id) {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->industryChosen(name, id);
  });
  ui::View::animate(
      kIndustryAnimationSeconds,
      [weak, red] {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        if (!self) return;
        if (self->headView_) {
          self->headView_->industryBtn()->setTitleColor(red);
          self->headView_->expandImg()->setTransform(ui::Transform::rotation(M_PI));
          self->headView_->expandImg()->setImage(ui::Image::named("downhome"));
        }
        self->industryVC_->setBottomConstraint(0);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        if (!self) return;
        // Set only when the animation has ended, so the flag means fully open; the lock covers the
        // time before.
        self->isShowIndustry_ = true;
        self->bIsIndustryAnimation_ = false;
      });
}

// Closes the panel, and also runs when it is not open, as on each appearance and disappearance of
// the screen. It does not take the lock itself; tap handlers do that before calling.
void RKHomeViewController::hideIndustryView() {
  if (!industryVC_) return;
  industryVC_->setBottomConstraint(0);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      kIndustryAnimationSeconds,
      [weak] {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        if (!self) return;
        if (self->headView_) {
          self->headView_->industryBtn()->setTitleColor(Utils::colorWithHexString("#999999"));
          self->headView_->expandImg()->setTransform(ui::Transform::identity());
          self->headView_->expandImg()->setImage(ui::Image::named("uphome"));
        }
        self->industryVC_->setBottomConstraint(self->industryVC_->view()->bounds().height());
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock());
        if (!self) return;
        // Removal waits for the completion, or the panel would vanish before its slide could be
        // seen. The parent is tested because a panel that was never opened has not been added as a
        // child.
        self->industryVC_->view()->removeFromSuperview();
        if (self->industryVC_->parentViewController()) self->industryVC_->removeFromParentViewController();
        self->backgroundBtn_->setHidden(true);
        self->isShowIndustry_ = false;
        self->bIsIndustryAnimation_ = false;
      });
}

// The new id must be stored before refresh(), which compares it with feedIndustry_: a different
// one restarts the list at its first page, the same one only refreshes it. The name is kept in
// industryName_ as well, because reloadAddressBar() writes the title from there.
void RKHomeViewController::industryChosen(const std::string& name, const std::string& id) {
  industryID_ = id;
  industryName_ = name;
  if (headView_) {
    headView_->industryBtn()->setTitle(name);
    headView_->setNeedsLayout();
  }
  hideIndustryView();
  refresh();
}

// ---- the guide ----

void RKHomeViewController::showHomeGuide() {
  ui::Window* window = view()->window() ? view()->window() : ui::Window::keyWindow();
  if (!window) return;
  double w = window->bounds().width();
  double h = window->bounds().height();
  double holeTop = tableView_->frame().y() + RKHomeAddressView::kHeight + kHomeGuideHoleInset;
  // The hole fits the first ad row (its picture makes it taller than the smallest hole).
  double holeHeight = kHomeGuideHoleHeight;
  if (!adsArr_.empty()) {
    // The hole starts 3 below the row's top, so 3 is taken off its height to end at the row's
    // bottom: a row of 285 gives 282. A row of 200 gives 197, and the minimum of 225 applies.
    holeHeight = std::max(holeHeight, heightForRow(*tableView_, ui::IndexPath::forRow(0, 1)).value_or(0) -
                                          kHomeGuideHoleInset);
  }
  double holeBottom = holeTop + holeHeight;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto close = [weak] {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->clickbgGuide();
  };
  // The guide's one answer only closes it: Escape closes it, whichever dim part lies in front.
  auto dim = [window, close](const ui::Rect& frame) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(ui::Color::blackColor());
    view->setAlpha(0.8);
    view->setEscapeAction(close);
    window->addOverlay(view);
    return view;
  };
  topView_ = dim({0, 0, w, holeTop});
  bottomView_ = dim({0, holeBottom, w, std::max(0.0, h - holeBottom)});
  leftView_ = dim({0, holeTop, kHomeGuideSide, holeHeight});
  // The strips are as high as the hole. In a window 375 wide the right one starts at 368, which
  // leaves a hole 361 wide.
  rightView_ = dim({w - kHomeGuideSide, holeTop, kHomeGuideSide, holeHeight});

  ui::Image tips = ui::Image::named("tips_03");
  auto tipsView = std::make_shared<ui::ImageView>(tips);
  // Keeps the picture's proportions at full width: 750 by 300 in a window 375 wide becomes 150
  // high. The test prevents a division by zero when the image has no size.
  double tipsHeight = tips.size().width > 0 ? tips.size().height * w / tips.size().width : tips.size().height;
  tipsView->setFrame({0, 2, w, tipsHeight});
  bottomView_->addSubview(tipsView);

  // Taps close the guide only on the upper and lower cover; the side strips have just the Escape
  // action. The button is added after the tips picture, so it receives taps over the picture too.
  for (const auto& cover : {topView_, bottomView_}) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, cover->bounds());
    button->setBackgroundColor(ui::Color::clearColor());
    button->addAction(ui::ControlEvent::TouchUpInside, close);
    cover->addSubview(button);
  }
  // Blocks a second guide when another page arrives. Scrolling is switched off because the hole is
  // fixed in the window and the row would move out from under it.
  isShowGuide_ = true;
  tableView_->setScrollEnabled(false);
}

// Removes the guide and records it as shown. It can be called with no guide up: empty covers are
// skipped, and the table is tested for null.
void RKHomeViewController::clickbgGuide() {
  for (auto* guide : {&topView_, &bottomView_, &leftView_, &rightView_}) {
    if (*guide) (*guide)->removeFromSuperview();
    guide->reset();
  }
  // Cleared before the reload, since heightForRow() reads it and then gives the banner row its
  // full height again.
  isShowGuide_ = false;
  if (tableView_) {
    tableView_->reloadData();
    tableView_->setScrollEnabled(true);
  }
  homeDefaults().setObject(kHomeGuideShownKey, true);
  homeDefaults().synchronize();
}

// ---- the table ----

int RKHomeViewController::numberOfRows(ui::TableView&, int section) {
  // The banner section has a single row for the whole carousel, or none when there are no banners;
  // the address bar then comes first.
  if (section == 0) return bannerData_ && !bannerData_->empty() ? 1 : 0;
  return static_cast<int>(adsArr_.size());
}

std::shared_ptr<ui::TableViewCell> RKHomeViewController::cellForRow(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RKHomeActivitiesCell>(
        table.dequeueReusableCell(RKHomeActivitiesCell::kReuseIdentifier, indexPath));
    if (cell) {
      // The carousel asks this screen for its pictures and reports taps to it, so both links are
      // set each time a cell is handed out.
      cell->autoScrollView()->setAutoScrollDelegate(selfAs<RKAutoScrollViewDelegate>());
      cell->autoScrollView()->setAutoScrollDataSource(selfAs<RKAutoScrollViewDatasource>());
    }
    return cell;
  }
  auto cell = table.dequeueReusableCell(RKHomeTableCell::kReuseIdentifier, indexPath);
  auto row = static_cast<std::size_t>(indexPath.row);
  // An index beyond adsArr_ yields an unfilled cell instead of a read past the end.
  if (auto adCell = std::dynamic_pointer_cast<RKHomeTableCell>(cell); adCell && row < adsArr_.size()) {
    adCell->setCellWithAd(*adsArr_[row], RKHomeTableCell::kHomeCellType);
    adCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  return cell;
}

std::optional<double> RKHomeViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  // While the guide is up the banner takes no room, so the first ad row lies directly under the
  // address bar, where the hole is.
  if (indexPath.section == 0) return isShowGuide_ ? kHomeNone : kHomeBannerHeight;
  auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= adsArr_.size()) return kHomeNone;
  const RKAdListModel& ad = *adsArr_[row];
  // Each page that arrives reloads the whole feed: rows measured before are not measured again.
  return table.heightForCellByKey(RKHomeTableCell::kReuseIdentifier, RKHomeTableCell::heightKey(ad),
                                  [&ad](ui::TableViewCell& cell) {
                                    if (auto* adCell = dynamic_cast<RKHomeTableCell*>(&cell)) {
                                      adCell->setCellForMeasuringWithAd(ad, RKHomeTableCell::kHomeCellType);
                                    }
                                  }) +
         5;
}

std::optional<double> RKHomeViewController::heightForHeader(ui::TableView&, int section) {
  return section == 1 ? RKHomeAddressView::kHeight : kHomeNone;
}

std::shared_ptr<ui::View> RKHomeViewController::viewForHeader(ui::TableView&, int section) {
  if (section != 1) return nullptr;
  // One bar for the screen's life: the open panel's colours and arrow stay across reloads.
  if (headView_) {
    reloadAddressBar();
    return headView_;
  }
  headView_ = std::make_shared<RKHomeAddressView>();
  headView_->setFrame({0, 0, tableView_->bounds().width(), RKHomeAddressView::kHeight});
  reloadAddressBar();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  headView_->setRefreshAddressBlock([weak] {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->refreshAddress();
  });
  headView_->setAllIndustryBlock([weak] {
    if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->clickAllIndustry();
  });
  return headView_;
}

void RKHomeViewController::reloadAddressBar() {
  if (!headView_) return;
  headView_->addressLab()->setText(address_.empty() ? kLocatingText : address_);
  // Read without the double negation: the refresh button is visible when the address lookup failed
  // or location is off.
  headView_->refreshBtn()->setHidden(!(!isSuccessGetAddress_ || isLocOff_));
  headView_->industryBtn()->setTitle(industryName_);
  headView_->setNeedsLayout();
  headView_->layoutIfNeeded();
}

// The first matching case wins, so the order is the priority: a missing location explains an empty
// list better than a network error. With ads loaded and the network on, the result is NoMoreAds or
// None; with no ads, a failed request gives NetworkPoorRetry, a pending first load Searching, and
// an answer without ads EmptyDistrict.
RKHomeViewController::Footer RKHomeViewController::footerState() const {
  bool network = networkIsOn();
  if (isLocOff_) return Footer::LocationOff;
  if (!isSuccessGetAddress_) return Footer::NoAddress;
  if (!network) return adsArr_.empty() ? Footer::NetworkPoorRetry : Footer::NetworkPoor;
  if (!isSuccessGetAd_ && adsArr_.empty()) return Footer::NetworkPoorRetry;
  if (!adsArr_.empty()) return isNoMoreData() ? Footer::NoMoreAds : Footer::None;
  if (isFirstLoadAd_) return Footer::Searching;
  return Footer::EmptyDistrict;
}

// 300 is the height of the EmptyDistrict box and 30 that of a single label, so these numbers have
// to change together with the views made in viewForFooter().
double RKHomeViewController::footerHeight() const {
  if (adsArr_.empty()) return 300;
  if (isNoMoreData()) return 30;
  return kHomeNone;
}

std::optional<double> RKHomeViewController::heightForFooter(ui::TableView&, int section) {
  return section == 1 ? footerHeight() : kHomeNone;
}

// Builds a new view from the current state on each call, so a footer changes only when the table
// is reloaded.
std::shared_ptr<ui::View> RKHomeViewController::viewForFooter(ui::TableView& table, int section) {
  if (section != 1) return nullptr;
  double w = table.bounds().width();
  switch (footerState()) {
    case Footer::LocationOff:
      return homeFooterLabel(w, "定位服务未开启");
    case Footer::NoAddress: {
      auto box = std::make_shared<ui::View>(ui::Rect{0, 0, w, 100});
      box->addSubview(homeFooterLabel(w, "无法获取地址，请稍后重试"));
      auto retry = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 30, w, 40});
      retry->setTitle(std::string("重新加载"));
      retry->setTitleColor(Utils::colorWithHexString("#aaaaaa"));
      retry->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
      std::weak_ptr<ui::ViewController> weak = weak_from_this();
      retry->addAction(ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::static_pointer_cast<RKHomeViewController>(weak.lock())) self->refreshAddress();
      });
      box->addSubview(retry);
      return box;
    }
    case Footer::NetworkPoor:
      return homeFooterLabel(w, "网络不给力");
    case Footer::NetworkPoorRetry:
      return homeFooterLabel(w, "网络不给力，请下拉刷新重试");
    case Footer::NoMoreAds:
      return homeFooterLabel(w, "没有更多广告");
    case Footer::Searching:
      return homeFooterLabel(w, "正在搜索附近商铺打折信息...", 15);
    case Footer::EmptyDistrict: {
      auto box = std::make_shared<ui::View>(ui::Rect{0, 0, w, 300});
      auto icon = std::make_shared<ui::ImageView>(ui::Image::named("ad_pic_pbackground"));
      icon->setContentMode(ui::ContentMode::ScaleAspectFit);
      // Centres the 120-wide icon: in a table 375 wide, x is (375 - 120) / 2 = 127.5.
      icon->setFrame({(w - 120) / 2, 60, 120, 80});
      box->addSubview(icon);
      auto label = homeFooterLabel(w, "附近暂时没有商铺打折信息");
      label->setFrame({0, 150, w, 30});
      box->addSubview(label);
      return box;
    }
    case Footer::None:
      break;
  }
  return nullptr;
}

void RKHomeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, false);
  // Taps on banners are reported by the carousel through didTappedImageAtIndex(), so the banner
  // row itself does nothing.
  if (indexPath.section != 1) return;
  sdk::Analytics::shared().event("homepage_addetail");
  if (isShowGuide_) clickbgGuide();
  auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= adsArr_.size()) return;
  const auto& ad = *adsArr_[row];
  // A missing value is passed on as JSON null, which lets the detail page tell it from an empty
  // text.
  auto text = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(); };
  Json arguments = {{"adId", text(ad.id)},
                    {"shopDistance", text(ad.distance)},
                    {"rowInAdArr", indexPath.row},
                    {"currentCity", city_},
                    {"adType", text(ad.type)}};
  auto detail = ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController", arguments);
  if (!detail || !navigationController()) return;
  // If the page is of another type it still opens, just without reporting back.
  if (auto adDetail = std::dynamic_pointer_cast<GEBAdDetailsViewController>(detail)) {
    std::weak_ptr<RKHomeViewController> weak = std::static_pointer_cast<RKHomeViewController>(shared_from_this());
    adDetail->setAdDetailBlock([weak](const std::string& adId, bool isComment, long row) {
      if (auto self = weak.lock()) self->reloadTableWithBackAdId(adId, isComment, row);
    });
  }
  detail->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(detail, true);
}

void RKHomeViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // At exactly kGoTopOffset the button is still hidden; it appears only beyond it.
  goTopBtn_->setHidden(!(scrollView.contentOffset().y > kGoTopOffset));
}
