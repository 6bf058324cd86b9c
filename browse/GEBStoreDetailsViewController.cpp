/*
 * Shows one shop: a header with its logo, name and counts above a paged list of its ads.
 * viewDidLoad() builds the views and then starts two independent loads, the ads through the pager
 * into adsArr_ and the shop's record into storeInfo_, and either may finish first. The follow
 * button works from storeInfo_ and the rows work from adsArr_. Answers arrive in callbacks that
 * hold the screen weakly, so they do nothing once it is gone.
 */
#include "browse/GEBStoreDetailsViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKAdListModelWrapper.h"
#include "model/browse/RKStoreDetailModel.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Window.h"
#include "shell/RKCustomButton.h"
#include "shell/RKPagedListController.h"

#include <algorithm>
#include <cctype>

// The ad rows fit their titles to this height.
static_assert(GEBStoreDetailsViewController::kRowHeight == RKHomeTableCell::kListRowHeight);

namespace {

// Lets ids arrive as text or as whole numbers: "42" and 42 both give "42". A missing key, null, a
// boolean or a fraction such as 42.5 gives an empty text and no error.
std::string storeDetailsArgumentText(const Json& arguments, const char* key) {
  // The key must be known to exist before the lookup below, because indexing a const object can't
  // insert a missing key.
  if (!arguments.is_object() || !arguments.contains(key)) return {};
  const Json& value = arguments[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  return {};
}

}  // namespace

// The screen must be owned by a shared_ptr, since viewDidLoad() takes weak pointers to it. The id
// is set before the view loads, so both first requests already carry it.
std::shared_ptr<GEBStoreDetailsViewController> GEBStoreDetailsViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<GEBStoreDetailsViewController>();
  screen->setStoreId(storeDetailsArgumentText(arguments, "storeId"));
  // Without the key the field keeps its default.
  if (arguments.is_object() && arguments.contains("isFromCollectStore")) {
    screen->setIsFromCollectStore(foundation::boolValue(arguments["isFromCollectStore"]));
  }
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

GEBStoreDetailsViewController::~GEBStoreDetailsViewController() {
  // A screen released before its view was loaded never got a pager.
  if (pager_) pager_->detach();
}

void GEBStoreDetailsViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  // The closures below are kept by the screen's own button and pager. A strong pointer in them
  // would make the screen keep itself alive.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButtonWithImage(
      ui::Image::named("ic_topbar_favor"), ui::Image::named("ic_topbar_favorite_selected"), false, std::nullopt,
      [weak] {
        if (auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock())) self->clickFollowBtn();
      },
      ui::Color::whiteColor(), 15, 2);

  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  // With automatic insets off, the table is placed below the top 64 points by hand: a root view
  // 667 points high gets a table of 603.
  storeTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                                    ui::TableViewStyle::Plain);
  storeTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  storeTableView_->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  storeTableView_->registerCell(RKHomeTableCell::kReuseIdentifier, [] { return std::make_shared<RKHomeTableCell>(); });
  storeTableView_->setTableFooterView(std::make_shared<ui::View>());
  storeTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  storeTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(storeTableView_);
  buildHeader();

  // Added after the table, so that it lies above the rows.
  storeHUD_ = std::make_shared<ui::ProgressHUD>(*root);
  root->addSubview(storeHUD_);

  pager_ = RKPagedListController::create(RKPagedListController::Options::openEndedWithWaits(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock());
    if (!self) return;
    // Twice the screen's width less 16 points: 375 gives 718. A fraction is cut off.
    const int imageWidth = static_cast<int>(2 * (ui::Window::screenSize().width - 16));
    RKDataHelper::shareInstance().getSelectShopAdWithShopId(
        self->storeId_, kImageHeight, imageWidth, ticket->page(),
        [weak, ticket](const std::shared_ptr<RKAdListModelWrapper>& page) {
          auto screen = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock());
          // A missing page counts as an empty one. The mixed conditional makes a copy, and the
          // const reference keeps that copy alive to the end of the callback.
          const auto& ads = page ? page->content : std::vector<std::shared_ptr<RKAdListModel>>{};
          // The ticket decides whether this answer still counts. On false nothing on the screen
          // changes, and the progress view stays as it is.
          if (!screen || !ticket->succeedInto(screen->adsArr_, ads)) return;
          screen->storeHUD_->hide(true);
          if (ticket->replaces()) {
            // Shows the total reported with the page and not the number of rows loaded, so it is
            // written only when the list is replaced and not for each further page.
            screen->adCountLabel_->setText("广告 " + (page && page->total ? *page->total : std::string("0")));
          }
          screen->storeTableView_->reloadData();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto screen = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock());
          // A refused failure shows no alert. An accepted one leaves the rows loaded so far in
          // place.
          if (!screen || !ticket->fail()) return;
          screen->showAlertMessage(message);
          screen->storeHUD_->hide(true);
        });
  });
  // Shown before the load starts, so an answer can't hide it first and leave it spinning.
  storeHUD_->show(true);
  adsArr_.clear();
  // The first page comes like every refresh, after its wait, without the pull control's spin.
  pager_->refresh();
  // Must stay after refresh(): the first load is meant to start while the pager has no table yet.
  pager_->attach(storeTableView_);
  getStoreInfo();
}

void GEBStoreDetailsViewController::viewWillAppear(bool animated) {
  // Set on each appearance, because a screen shown in between may have coloured the bar
  // differently, and before the base class runs, so that it finds the new colour.
  setNavigationBarColor(Utils::colorWithHexString("#e3383e"));
  RKBaseController::viewWillAppear(animated);
}

// Needs storeTableView_ to exist, as its width sets the layout. At 375 points the name is 260 wide
// and the ad count 150, and both end at 360, 15 points from the edge.
void GEBStoreDetailsViewController::buildHeader() {
  const double w = storeTableView_->frame().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 100));
  header->setBackgroundColor(ui::Color::whiteColor());
  logoImgView_ = std::make_shared<ui::ImageView>(ui::Rect(15, 15, 70, 70));
  logoImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  logoImgView_->setCornerRadius(5);
  // Without clipping, a logo that isn't square would spill over the frame under aspect fill and
  // hide the round corners.
  logoImgView_->setClipsToBounds(true);
  logoImgView_->setBackgroundColor(Utils::colorWithHexString("#eeeeee"));
  logoImgView_->setImage(ui::Image::named("ph_store_logo"));
  header->addSubview(logoImgView_);
  storeNameLab_ = std::make_shared<ui::Label>(ui::Rect(100, 20, w - 115, 26));
  storeNameLab_->setFont(ui::Font::boldSystemFontOfSize(17));
  storeNameLab_->setTextColor(Utils::colorWithHexString("#333333"));
  header->addSubview(storeNameLab_);
  followLab_ = std::make_shared<ui::Label>(ui::Rect(100, 56, 100, 20));
  followLab_->setFont(ui::Font::systemFontOfSize(13));
  followLab_->setTextColor(Utils::colorWithHexString("#999999"));
  header->addSubview(followLab_);
  adCountLabel_ = std::make_shared<ui::Label>(ui::Rect(210, 56, w - 225, 20));
  adCountLabel_->setFont(ui::Font::systemFontOfSize(13));
  adCountLabel_->setTextColor(Utils::colorWithHexString("#999999"));
  header->addSubview(adCountLabel_);
  storeTableView_->setTableHeaderView(header);
}

void GEBStoreDetailsViewController::getStoreInfo() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().getStoreInfoForCommonUserWithId(
      storeId_,
      [weak](const Json& data) {
        auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock());
        if (!self) return;
        // A record that can't be read leaves storeInfo_ as it was. On a first load that is null,
        // and the follow button then stays without effect.
        auto info = foundation::Record::fromJson<RKStoreDetailModel>(data);
        if (!info) {
          self->showAlertMessage(std::string("商家信息读取失败"));
          return;
        }
        self->storeInfo_ = info;
        self->storeNameLab_->setText(info->name.value_or(""));
        self->followLab_->setText("关注 " + info->favoritedNum.value_or("0"));
        net::ImageCache::shared().setImage(self->logoImgView_, info->logo.value_or(""),
                                           ui::Image::named("ph_store_logo"));
        // The button starts unselected and gets its true state only here.
        if (self->rightBarButton()) self->rightBarButton()->setSelected(info->isFavorited());
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock())) {
          self->showAlertMessage(message);
        }
      });
}

// The button's selected state decides the direction. It changes, together with the stored mark,
// only after the server agrees, so after a failure the next tap tries the same step again.
void GEBStoreDetailsViewController::clickFollowBtn() {
  // Taps are ignored until the shop's record is there, because the requests use the id from that
  // record and not storeId_.
  if (!storeInfo_ || !storeInfo_->id) return;
  auto button = rightBarButton();
  if (!button) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto failure = [weak](const std::optional<std::string>& message) {
    if (auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock())) {
      self->showAlertMessage(message);
    }
  };
  if (button->isSelected()) {
    RKDataHelper::shareInstance().deleteStoreFavoriteWithID(
        *storeInfo_->id,
        [weak](const Json&) {
          auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock());
          if (!self) return;
          if (self->rightBarButton()) self->rightBarButton()->setSelected(false);
          if (self->storeInfo_) self->storeInfo_->favorited = "0";
        },
        failure);
  } else {
    RKDataHelper::shareInstance().putStoreFavoriteWithID(
        *storeInfo_->id,
        [weak](const Json&) {
          auto self = std::dynamic_pointer_cast<GEBStoreDetailsViewController>(weak.lock());
          if (!self) return;
          self->showAlertMessage(std::string(kFollowedToast));
          if (self->rightBarButton()) self->rightBarButton()->setSelected(true);
          if (self->storeInfo_) self->storeInfo_->favorited = "1";
        },
        failure);
  }
}

std::shared_ptr<ui::TableViewCell> GEBStoreDetailsViewController::cellForRow(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCell(RKHomeTableCell::kReuseIdentifier, indexPath);
  // A negative row turns into a huge number in this cast, so the one comparison with the size
  // catches both ends.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (auto adCell = std::dynamic_pointer_cast<RKHomeTableCell>(cell); adCell && row < adsArr_.size()) {
    adCell->setCellWithAd(*adsArr_[row], RKHomeTableCell::kListCellType);
  }
  return cell;
}

void GEBStoreDetailsViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Comes before the checks, so the highlight goes away even if no screen opens.
  table.deselectRow(indexPath, true);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= adsArr_.size()) return;
  const auto& ad = *adsArr_[row];
  // A missing value is passed on as JSON null and not as an empty text.
  auto text = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(); };
  // Always read-only: an ad reached through its shop is never answered for money.
  Json arguments = {{"adId", text(ad.id)},
                    {"shopDistance", text(ad.distance)},
                    {"rowInAdArr", indexPath.row},
                    {"isFromCollectStore", true}};
  // The screen is made by name, so the argument keys must match those its withArguments() reads.
  auto detail = ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController", arguments);
  if (!detail || !navigationController()) return;
  // Has to be set before the push, which is when the navigation controller looks at it.
  detail->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(detail, true);
}
