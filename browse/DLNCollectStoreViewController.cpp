/*
 * Lists the followed shops and keeps the new-ads mark of each row in step with what the consumer
 * has opened. Pages come through pager_ tickets into storeArr_, while viewWillAppear reads the
 * saved marks into p_clickStoreDic_; cellForRow joins the two through showsNewMark. A tap records
 * the shop's latest audit time, if it has one, saves the whole dictionary and then opens the shop.
 * The cell class only lays out and shows the values it is handed.
 */
#include "browse/DLNCollectStoreViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/browse/RKShopsModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKPagedListController.h"

// ---- cell ----

DLNCollectStoreCell::DLNCollectStoreCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  iconImgView_ = std::make_shared<ui::ImageView>(ui::Rect(15, 15, 60, 60));
  iconImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  iconImgView_->setCornerRadius(5);
  // Aspect fill can spill over the square, so clipping keeps the logo inside it and its rounded
  // corners.
  iconImgView_->setClipsToBounds(true);
  iconImgView_->setBackgroundColor(Utils::colorWithHexString("#eeeeee"));
  contentView()->addSubview(iconImgView_);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::systemFontOfSize(16));
  titleLabel_->setTextColor(Utils::colorWithHexString("#333333"));
  contentView()->addSubview(titleLabel_);
  favariteLabel_ = std::make_shared<ui::Label>();
  favariteLabel_->setFont(ui::Font::systemFontOfSize(13));
  favariteLabel_->setTextColor(Utils::colorWithHexString("#999999"));
  contentView()->addSubview(favariteLabel_);
  adCountLabel_ = std::make_shared<ui::Label>();
  adCountLabel_->setFont(ui::Font::systemFontOfSize(13));
  adCountLabel_->setTextColor(Utils::colorWithHexString("#999999"));
  contentView()->addSubview(adCountLabel_);
  storeNewMark_ = std::make_shared<ui::Label>();
  storeNewMark_->setText("新");
  storeNewMark_->setFont(ui::Font::boldSystemFontOfSize(11));
  storeNewMark_->setTextColor(ui::Color::whiteColor());
  storeNewMark_->setTextAlignment(ui::TextAlignment::Center);
  storeNewMark_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  // Half of the 18 by 18 frame set in layoutSubviews, which makes the badge a circle; change both
  // together.
  storeNewMark_->setCornerRadius(9);
  storeNewMark_->setClipsToBounds(true);
  contentView()->addSubview(storeNewMark_);
}

void DLNCollectStoreCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  iconImgView_->setFrame({15, 15, 60, 60});
  // In a cell 375 wide the title runs from 88 to 325 and the badge from 335 to 353, so a long name
  // stops short of the badge.
  titleLabel_->setFrame({88, 18, w - 88 - 50, 24});
  favariteLabel_->setFrame({88, 50, 90, 20});
  adCountLabel_->setFrame({180, 50, w - 180 - 15, 20});
  storeNewMark_->setFrame({w - 40, 21, 18, 18});
}

// Cells are reused, so every visible field is written on each call, the hidden state of the badge
// too; one left out would still show the previous shop's value.
void DLNCollectStoreCell::setCellWithIcon(const std::string& icon, const std::string& storeName,
                                          const std::string& /*industryName*/, bool isShowNewMark,
                                          const std::string& favarite, const std::string& adCount) {
  net::ImageCache::shared().setImage(iconImgView_, icon, ui::Image::named(kPlaceholderImage));
  titleLabel_->setText(storeName);
  favariteLabel_->setText("关注" + favarite);
  adCountLabel_->setText("广告" + adCount);
  storeNewMark_->setHidden(!isShowNewMark);
}

// ---- screen ----

bool DLNCollectStoreViewController::showsNewMark(const RKShopsModel& shop, const Json& marks) {
  // With no dictionary or no shop id there is nothing to compare, so the shop counts as new, as
  // does one without an entry.
  if (!marks.is_object() || !shop.id) return true;
  auto it = marks.find(*shop.id);
  if (it == marks.end()) return true;
  // The times are compared as text, for equality only: a saved "100" against a latest "100" hides
  // the mark, against "200" it shows. A saved value that is not a string also leaves the mark on.
  return !(shop.lastAuditAdTime && it->is_string() && it->get<std::string>() == *shop.lastAuditAdTime);
}

DLNCollectStoreViewController::~DLNCollectStoreViewController() {
  // Null when the view never loaded, since viewDidLoad makes the pager.
  if (pager_) pager_->detach();
}

void DLNCollectStoreViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  collectTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                                      ui::TableViewStyle::Plain);
  collectTableView_->registerCell(DLNCollectStoreCell::kReuseIdentifier,
                                  [] { return std::make_shared<DLNCollectStoreCell>(); });
  collectTableView_->setTableFooterView(std::make_shared<ui::View>());
  collectTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  collectTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(collectTableView_);

  noDataLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 200, bounds.width() - 40, 30));
  noDataLabel_->setText(kEmptyText);
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setFont(ui::Font::systemFontOfSize(15));
  noDataLabel_->setTextColor(Utils::colorWithHexString("#999999"));
  noDataLabel_->setHidden(true);
  root->addSubview(noDataLabel_);

  // Taken down by the first reply the ticket accepts, whether success or failure.
  showProgressHUD();
  // Replies can arrive after the screen is gone, and the pager it owns keeps this callback, so
  // only a weak reference is captured.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pager_ = RKPagedListController::create(RKPagedListController::Options::openEndedWithWaits(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    RKDataHelper::shareInstance().getStoreFavoriteWithPageNumber(
        ticket->page(),
        [weak, ticket](const std::vector<std::shared_ptr<RKShopsModel>>& shops) {
          auto self = std::dynamic_pointer_cast<DLNCollectStoreViewController>(weak.lock());
          // The ticket takes storeArr_ and the new shops together; if it refuses the reply,
          // nothing on screen changes.
          if (!self || !ticket->succeedInto(self->storeArr_, shops)) return;
          self->hideProgressHUD();
          self->reloadList();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = std::dynamic_pointer_cast<DLNCollectStoreViewController>(weak.lock());
          if (!self || !ticket->fail()) return;
          self->hideProgressHUD();
          self->showAlertMessage(message);
          // When the first page fails the list is still empty, so this reload brings up the empty
          // text along with the alert.
          self->reloadList();
        });
  });
  pager_->attach(collectTableView_);
  pager_->loadFirstPage();
}

void DLNCollectStoreViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  // Re-read on every appearance: a shop opened from here has lost its mark on the way back.
  Json stored = foundation::UserDefaults::standardUserDefaults().dictionaryForKey(kNewMarkKey);
  // Anything but an object is replaced by an empty one, because didSelectRow writes into this by
  // key.
  p_clickStoreDic_ = stored.is_object() ? stored : Json::object();
  // reloadList uses the table and the label, so it is skipped while they have not been built.
  if (collectTableView_) reloadList();
}

void DLNCollectStoreViewController::reloadList() {
  noDataLabel_->setHidden(!storeArr_.empty());
  collectTableView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> DLNCollectStoreViewController::cellForRow(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCell(DLNCollectStoreCell::kReuseIdentifier, indexPath);
  const auto row = static_cast<std::size_t>(indexPath.row);
  auto storeCell = std::dynamic_pointer_cast<DLNCollectStoreCell>(cell);
  // A row past the end gets its cell back unfilled instead of reading outside storeArr_.
  if (!storeCell || row >= storeArr_.size()) return cell;
  const auto& shop = *storeArr_[row];
  // Missing counts become "0", so the labels read 关注0 and 广告0 rather than a bare prefix.
  storeCell->setCellWithIcon(shop.logo.value_or(""), shop.name.value_or(""), shop.industryId.value_or(""),
                             showsNewMark(shop, p_clickStoreDic_), shop.favoritedNum.value_or("0"),
                             shop.advertisingCount.value_or("0"));
  return cell;
}

void DLNCollectStoreViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  sdk::Analytics::shared().event("myhome_favoriteshop_name");
  table.deselectRow(indexPath, true);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= storeArr_.size()) return;
  const auto& shop = *storeArr_[row];
  // A shop without an audit time adds nothing, and an entry saved for it earlier stays as it was.
  if (shop.id && shop.lastAuditAdTime && !shop.lastAuditAdTime->empty()) {
    p_clickStoreDic_[*shop.id] = *shop.lastAuditAdTime;
  }
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // Saved before the push, because viewWillAppear replaces p_clickStoreDic_ with the stored copy
  // on the way back; an entry held only in memory would be lost and the mark would return.
  defaults.setObject(kNewMarkKey, p_clickStoreDic_);
  defaults.synchronize();
  auto store = ui::ScreenFactory::instantiate("RKBrowse", "GEBStoreDetailsViewController",
                                              Json{{"storeId", shop.id ? Json(*shop.id) : Json()},
                                                   {"isFromCollectStore", true}});
  // The mark is already saved here, even if the shop screen cannot be opened.
  if (!store || !navigationController()) return;
  store->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(store, true);
}
