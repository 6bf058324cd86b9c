/*
 * Runs the account tab: a table whose first row is a profile header and whose other rows open
 * further screens, with a notice strip above it. Loading the view builds the table and the strip,
 * asks for a notice and handles a stored push; each appearance re-reads the stored user and asks
 * again for the counters and the followed shops. The replies are put into fields and the table is
 * reloaded, and fillHeader turns those fields into the header. Callbacks hold the controller
 * weakly, so a reply or tap that outlives it does nothing. The views must exist before any request
 * starts, because the reply handlers use them without a null test.
 */
#include "account/DLNMineViewController.h"

#include "account/DLNMineAvataCell.h"
#include "account/RKFriendViewController.h"
#include "account/DLNQRCodeViewController.h"
#include "account/RKMineCommonCell.h"
#include "account/RKMineRouter.h"
#include "account/RKMineSettingsViewController.h"
#include "api/RKDataHelper.h"
#include "api/RKHTTPClient.h"
#include "api/UJLoginStore.h"
#include "model/api/RKUrlModel.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "shell/NSDate+Format.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKNoticeStrip.h"
#include "shell/RKPaoMaView.h"
#include "shell/UIColor+HexString.h"

namespace {

foundation::UserDefaults& mineDefaults() { return foundation::UserDefaults::standardUserDefaults(); }

void mineEvent(const char* name) { sdk::Analytics::shared().event(name); }

// A merchant has registered a shop ("USERDEFAULTS_USER_USERNATURE" not 0; absent counts as 0).
bool mineIsMerchant() { return mineDefaults().integerForKey(UJLoginStore::kUserNatureKey) != 0; }

}  // namespace

void DLNMineViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  remoteNotify();
}

void DLNMineViewController::setUI() {
  setAutomaticallyAdjustsScrollViewInsets(false);
  tabBarItem().setSelectedImage(ui::Image::named("ic_my_pressed"));
  setTitle(kTitle);
  // weak_from_this is typed as the base view controller, so the callbacks lock it and cast it
  // down; if the controller is gone the cast gives null and the tap is dropped.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButtonWithImage("", std::string(kSettingsTitle), 1, [weak] {
    if (auto self = std::dynamic_pointer_cast<DLNMineViewController>(weak.lock())) self->clickRightBtn();
  });
  setNavigationBarColor(HexString::colorWithHexString("#e3383e"));

  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const double w = root->bounds().width();
  // The strip waits behind the navigation bar until a notice slides it down.
  paoMaView_ = std::make_shared<RKPaoMaView>(ui::Rect(0, 21, w, RKNoticeStrip::kHeight));
  root->addSubview(paoMaView_);
  // The table runs from y 64 to the top of the tab bar. It is added after the strip, so it lies
  // over the strip wherever the two overlap.
  mineTableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 64, w, root->bounds().height() - 64 - ui::TabBar::height), ui::TableViewStyle::Grouped);
  mineTableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  mineTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  mineTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  mineTableView_->registerCell(DLNMineAvataCell::kIdentifier, [] { return std::make_shared<DLNMineAvataCell>(); });
  mineTableView_->registerCell(RKMineCommonCell::kIdentifier, [] { return std::make_shared<RKMineCommonCell>(); });
  root->addSubview(mineTableView_);

  // The outer index is the section and the inner one the row. Section 0 holds one empty title
  // because the header cell takes no title from here, yet still needs a row count of 1.
  // didSelectRow picks its action by these positions, so moving a title means changing it too.
  p_titlesAry_ = {{""}, {kMyShopTitle}, {kFriendsTitle, kQRCodeTitle, kInviteTitle}, {kLoveCardTitle, kHistoryTitle}};
  // Comes after the strip and the table are made, since showNotice hands both to the slide-in.
  getNotifyData();
}

void DLNMineViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  mineEvent("myhome");
  getFavoriteStore();
  Json info = mineDefaults().objectForKey(UJLoginStore::kUserInfoKey);
  // Without a stored "user" entry the pointer becomes null, which fillHeader allows for. Reading
  // it on each appearance lets a profile changed on another screen show up on return.
  userInfo_ = info.is_object() && info.contains("user") ? foundation::Record::fromJson<RKUserInfoModel>(info["user"])
                                                        : nullptr;
  // Shows the stored user at once with the counters of the last reply; the reply below reloads the
  // table a second time.
  mineTableView_->reloadData();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().postMineInfoSucessedBlock(
      [weak](const Json& data) {
        auto self = std::dynamic_pointer_cast<DLNMineViewController>(weak.lock());
        if (!self) return;
        // Only a dictionary is a reply to read; anything else keeps the counters shown.
        if (!data.is_object()) return;
        self->mineDataDic_ = data;
        self->mineTableView_->reloadData();
      },
      nullptr);
}

// ---- service ----

void DLNMineViewController::getNotifyData() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().getVariousNotifyWithlayoutApp(
      kNotifyLayout,
      [weak](const Json& data) {
        if (auto self = std::dynamic_pointer_cast<DLNMineViewController>(weak.lock())) self->showNotice(data);
      },
      nullptr);
}

void DLNMineViewController::showNotice(const Json& data) {
  // No notice in the reply means the strip is left untouched and the table keeps its place.
  auto notice = RKNoticeStrip::noticeIn(data);
  if (!notice) return;
  const std::string text = notice->text;
  paoMaView_->showText(text, "#ff8f93", "#e3383e");
  // The whole notice, for a text too long for the strip.
  if (paoMaTap_) paoMaView_->removeTapGesture(paoMaTap_);
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  // The callback owns a copy of this notice's text. The gesture of an earlier notice is removed
  // first, otherwise one tap would also open the older text.
  paoMaTap_ = paoMaView_->addTapGesture([weakSelf, text] {
    if (auto self = std::dynamic_pointer_cast<DLNMineViewController>(weakSelf.lock())) {
      // The details screen gets three strings in a fixed order: title, text and date. The date is
      // the day of the tap, not one taken from the notice.
      self->open("RKAccount", "DLNNotifDetailsViewController",
                 Json{{"dataAry", {kNoticeTitle, text, Format::formatDate(foundation::now(), "yyyy-MM-dd")}}});
    }
  });
  RKNoticeStrip::slideIn(view(), paoMaView_, mineTableView_, notice->seconds);
}

void DLNMineViewController::getFavoriteStore() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Only page 1 is requested, so a shop further down the list does not raise the new mark.
  RKDataHelper::shareInstance().getStoreFavoriteWithPageNumber(
      1,
      [weak](const std::vector<std::shared_ptr<RKShopsModel>>& shops) {
        auto self = std::dynamic_pointer_cast<DLNMineViewController>(weak.lock());
        if (!self) return;
        // Each reply replaces the flag in both directions, so it also goes out once the stored
        // marks match the shops again.
        self->isShowFavStoreNewMark_ = hasNewFavoriteStore(shops, mineDefaults().objectForKey(kFavoriteShopMarkKey));
        self->mineTableView_->reloadData();
      },
      nullptr);
}

// Answers true at the first shop whose mark is missing or differs. With marks {"7": "A"}, shop 7
// with time "A" gives false, while shop 7 with time "B" or a shop 9 gives true. No shops gives
// false, and shops without any marks give true.
bool DLNMineViewController::hasNewFavoriteStore(const std::vector<std::shared_ptr<RKShopsModel>>& shops,
                                                const Json& marks) {
  if (shops.empty()) return false;
  if (!marks.is_object() || marks.empty()) return true;
  for (const auto& shop : shops) {
    if (!shop) continue;
    // A shop without an id cannot be looked up; it is treated like one without a mark and counts
    // as new.
    auto seen = shop->id ? marks.find(*shop->id) : marks.end();
    if (seen == marks.end()) return true;
    // The times are compared as text for equality, not for order, so any difference counts. A shop
    // without an audit time counts as new even if it has a mark.
    if (!shop->lastAuditAdTime || !seen->is_string() || seen->get<std::string>() != *shop->lastAuditAdTime) {
      return true;
    }
  }
  return false;
}

// ---- launching push ----

void DLNMineViewController::remoteNotify() {
  auto& defaults = mineDefaults();
  if (!defaults.boolForKey(RKAppDelegate::kHasNotifKey)) return;
  auto type = defaults.stringForKey(RKAppDelegate::kNotifTypeKey);
  // Returns before the flag is cleared, so a push of another type stays stored as it was.
  if (!type || *type != RKAppDelegate::kPushTargetShop) return;
  // Handled now, for good: a later launch without a push opens the first tab again.
  defaults.setObject(RKAppDelegate::kHasNotifKey, false);
  defaults.synchronize();
  Json id = defaults.objectForKey(RKAppDelegate::kNotifContentIdKey);
  // An id stored as a number is turned into its digits, 42 into "42", because the store screen is
  // handed a string. A value that is neither number nor string becomes "".
  if (id.is_number()) id = id.dump();
  open("RKMerchant", "RKStoreViewController", Json{{"storeId", id.is_string() ? id : Json("")}, {"fromPush", true}});
}

// ---- actions ----

void DLNMineViewController::open(const std::string& storyboard, const std::string& identifier,
                                 const Json& arguments) {
  RKMineRouter::push(*this, storyboard, identifier, arguments);
}

void DLNMineViewController::clickRightBtn() {
  mineEvent("myhome_settings");
  RKMineRouter::push(*this, std::make_shared<RKMineSettingsViewController>());
}

void DLNMineViewController::gotoStoreManager() {
  // Reads the nature at the moment of the tap, by the same test cellForRow uses for the row's
  // title, so title and target follow one rule.
  if (mineIsMerchant()) {
    mineEvent("myhome_shopmanagement");
    open("RKMerchant", "RKStoreListViewController");
  } else {
    mineEvent("myhome_registeredshop");
    open("RKMerchant", "RKShopsClauseController");
  }
}

// Joins a base address, chosen by the stored type, with the stored path: type "web" and path
// "/card" give the "web" base followed by "/card". A missing type, path or address model, an
// unknown type or a refused path gives "".
std::string DLNMineViewController::loveCardUrl() const {
  auto& defaults = mineDefaults();
  auto type = defaults.stringForKey(RKAppDelegate::kWebPageDomainTypeKey);
  auto path = defaults.stringForKey(RKAppDelegate::kWebPageUrlKey);
  const auto& urls = RKHTTPClient::shareInstance().urlModel();
  if (!type || !path || !urls) return "";
  // The page stays on one of the service's own addresses: a stored path that does not start
  // with "/" could name another host after the base address ("@host/...").
  if (path->empty() || path->front() != '/') return "";
  // As a dictionary the address model can be searched by the stored type, which is only known at
  // run time.
  Json bases = urls->toDictionary();
  auto base = bases.find(*type);
  // The type "district" is refused even when the dictionary has a string under that key.
  if (*type == "district" || base == bases.end() || !base->is_string()) return "";
  return base->get<std::string>() + *path;
}

// ---- table ----

int DLNMineViewController::numberOfSections(ui::TableView&) { return static_cast<int>(p_titlesAry_.size()); }

int DLNMineViewController::numberOfRows(ui::TableView&, int section) {
  // The range is checked before indexing, since the vector's own index operator does no check.
  if (section < 0 || section >= static_cast<int>(p_titlesAry_.size())) return 0;
  return static_cast<int>(p_titlesAry_[section].size());
}

std::optional<double> DLNMineViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 0 ? DLNMineAvataCell::kHeight : kRowHeight;
}

// The header is almost zero high, so the visible gap between two groups comes from the 15 points
// of the footer.
std::optional<double> DLNMineViewController::heightForHeader(ui::TableView&, int) { return 0.01; }
std::optional<double> DLNMineViewController::heightForFooter(ui::TableView&, int) { return 15; }

// A missing or null counter reads "0", which also covers the time before the first reply. A value
// that readText cannot turn into text is shown as its JSON form.
std::string DLNMineViewController::mineCounter(const char* key) const {
  auto it = mineDataDic_.find(key);
  if (it == mineDataDic_.end() || it->is_null()) return "0";
  return foundation::RecordFields::readText(*it).value_or(it->dump());
}

// Runs each time the header row is asked for, so every reload refills the texts, sets the handlers
// again and restarts the tip.
void DLNMineViewController::fillHeader(DLNMineAvataCell& cell) {
  std::string name = userInfo_ && userInfo_->name ? *userInfo_->name : "";
  // An empty name counts like a missing one and gives way to the stored phone number, then to an
  // empty text.
  if (name.empty()) name = mineDefaults().stringForKey(UJLoginStore::kPhoneKey).value_or("");
  std::string head = userInfo_ && userInfo_->head ? *userInfo_->head : "";
  bool verified = false;
  if (auto it = mineDataDic_.find("authentication"); it != mineDataDic_.end()) {
    verified = foundation::RecordFields::readBoolean(*it).value_or(false);
  }
  cell.setCellWithAvataImg(head, name, mineCounter("focusShopNum"), mineCounter("consumeToShopNum"),
                           mineCounter("interestAdNum"), isShowFavStoreNewMark_, verified);

  auto tip = cell.tipView();
  // A reused cell may still carry the end state of an earlier fade, scale 0.2 and alpha 0, so both
  // are reset before the tip is shown again.
  tip->setAlpha(1);
  tip->setTransform(ui::Transform());
  std::weak_ptr<ui::View> weakTip = tip;
  // The delayed step holds the tip weakly, so waiting does not keep a discarded cell's view alive.
  foundation::after(kTipFadeDelay, [weakTip] {
    auto tip = weakTip.lock();
    if (!tip) return;
    ui::View::animate(0.3, [tip] {
      tip->setTransform(ui::Transform::scale(0.2, 0.2));
      tip->setAlpha(0);
    });
  });

  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Wraps an action on the controller into a handler without arguments, so that the lock and the
  // cast are written once.
  auto with = [weak](auto action) {
    return [weak, action] {
      if (auto self = std::dynamic_pointer_cast<DLNMineViewController>(weak.lock())) action(*self);
    };
  };
  // The profile editor hands its saved record back by its own means; this tab reads the stored
  // record again whenever it is shown.
  cell.setClickHeadIconBlock(with([](DLNMineViewController& self) {
    mineEvent("myhome_myinfo");
    self.open("RKAccount", "DLNMyInfoViewController");
  }));
  cell.setClicktoStoreListBlock(with([](DLNMineViewController& self) {
    mineEvent("myhome_orderlist");
    self.open("RKPayment", "RKUserOrderViewController");
  }));
  cell.setClickStoreBlock(with([](DLNMineViewController& self) {
    mineEvent("myhome_favoriteshop");
    // Put out at the tap without a reload; the next appearance asks for the shops again and sets
    // the flag anew.
    self.isShowFavStoreNewMark_ = false;
    self.open("RKBrowse", "DLNCollectStoreViewController");
  }));
  cell.setClickSetBtnBlock(with([](DLNMineViewController& self) { self.clickRightBtn(); }));
  // This handler receives the button, so it cannot go through the wrapper above, whose result
  // takes no arguments.
  cell.setRealNameCheckHandler([weak](ui::Button&) {
    auto self = std::dynamic_pointer_cast<DLNMineViewController>(weak.lock());
    if (!self) return;
    mineEvent("myhome_realname_icon");
    self->open("RKAccount", "RKRealNameViewController");
  });
  cell.setClickLikeAdBlock(with([](DLNMineViewController& self) {
    mineEvent("myhome_favoritead");
    self.open("RKBrowse", "DLNCollectAdViewController", Json{{"isFromCollect", true}});
  }));
}

std::shared_ptr<ui::TableViewCell> DLNMineViewController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<DLNMineAvataCell>(
        tableView.dequeueReusableCell(DLNMineAvataCell::kIdentifier, indexPath));
    if (cell) fillHeader(*cell);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKMineCommonCell>(
      tableView.dequeueReusableCell(RKMineCommonCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  const std::string& title = p_titlesAry_[indexPath.section][indexPath.row];
  // Only the shown text changes for a user without a shop; the stored title stays, so the
  // comparison still works on the next reload after a shop has been registered.
  if (title == kMyShopTitle && !mineIsMerchant()) {
    cell->setCellWithTitle(kRegisterShopTitle, RKMineCommonCell::kTypeTip);
  } else {
    cell->setCellWithTitle(title, RKMineCommonCell::kTypePlain);
  }
  return cell;
}

// Chooses by position in p_titlesAry_, not by title. A tap on section 0 matches no branch and is
// only deselected, as the header's own controls do its work.
void DLNMineViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const int s = indexPath.section, r = indexPath.row;
  if (s == 1 && r == 0) {
    gotoStoreManager();
  } else if (s == 2 && r == 0) {
    mineEvent("myhome_one-friends");
    RKMineRouter::push(*this, std::make_shared<RKFriendViewController>());
  } else if (s == 2 && r == 1) {
    mineEvent("myhome_QRcode");
    RKMineRouter::push(*this, std::make_shared<DLNQRCodeViewController>());
  } else if (s == 2 && r == 2) {
    mineEvent("myhome_share");
    share();
  } else if (s == 3 && r == 0) {
    // The card screen is opened even when no address could be built; it then receives "".
    open("RKAccount", "RKLoveCardViewController", Json{{"activityUrl", loveCardUrl()}});
  } else if (s == 3 && r == 1) {
    mineEvent("myhome_browse");
    // The same screen serves the header's liked ads with isFromCollect true; false marks the call
    // from the history row.
    open("RKBrowse", "DLNCollectAdViewController", Json{{"isFromCollect", false}});
  }
  tableView.deselectRow(indexPath, true);
}

void DLNMineViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Stops the table from being pulled below its top edge. The offset set here is 0, which no
  // longer meets the condition, so a further scroll report caused by it ends at once.
  if (scrollView.contentOffset().y < 0) scrollView.setContentOffset({0, 0});
}
