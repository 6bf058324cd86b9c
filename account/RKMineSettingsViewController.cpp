/*
 * Shows the settings table with a quit button below it and carries out what the user picks.
 * titleArr_ supplies the sections, row counts and titles, but cellForRow and didSelectRow
 * recognise rows by fixed positions, so reordering the titles means changing those methods as
 * well. Clearing the cache and logging out each ask first through an alert. Both alerts report to
 * alertViewClickedButtonAtIndex, which tells them apart by tag.
 */
#include "account/RKMineSettingsViewController.h"

#include "account/DLNAboutViewController.h"
#include "account/DLNEditNotifViewController.h"
#include "account/RKMineCommonCell.h"
#include "account/RKMineRouter.h"
#include "api/UJDataHelper.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "shell/RKAppDelegate.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

void RKMineSettingsViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  // The table starts 64 below the top and gives up the same amount of height, so it ends at the
  // bottom edge: a view 667 high leaves it 603.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                               ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_->setRowHeight(48);
  // cellForRow dequeues under this same identifier, so the registration has to be in place before
  // the table asks for rows.
  tableView_->registerCell(RKMineCommonCell::kIdentifier, [] { return std::make_shared<RKMineCommonCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());

  tableFootView_ = std::make_shared<ui::View>(ui::Rect(0, 0, bounds.width(), 100));
  quitButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(15, 30, bounds.width() - 30, 44));
  quitButton_->setTitle(std::string(kQuitTitle));
  quitButton_->setTitleColor(ui::Color::whiteColor());
  quitButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  quitButton_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  quitButton_->setCornerRadius(5);
  // The screen owns the button, so a shared pointer in the action would keep both alive. With a
  // weak one, a tap after the screen has gone does nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  quitButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKMineSettingsViewController>(weak.lock())) self->clickQuitBtn();
  });
  tableFootView_->addSubview(quitButton_);
  tableView_->setTableFooterView(tableFootView_);
  // Three sections with two, one and one rows. The cache row must stay at section 0, row 1, where
  // cellForRow adds the size and didSelectRow starts the clearing.
  titleArr_ = {{kNotifTitle, kClearCacheTitle}, {kPasswordTitle}, {kAboutTitle}};
  root->addSubview(tableView_);
}

std::string RKMineSettingsViewController::cacheSizeText(std::uint64_t bytes) {
  const float size = static_cast<float>(bytes);
  // Two divisions by 1024 give megabytes; below 1 the value is turned back into kilobytes. So
  // 524288 bytes become 0.5 and read "512.00K", 1572864 bytes read "1.50M", exactly 1048576 read
  // "1.00M" and an empty cache reads "0.00K".
  const float megabytes = size * (1.0f / 1024) * (1.0f / 1024);
  char text[64];
  if (megabytes < 1) {
    std::snprintf(text, sizeof text, "%.2fK", megabytes * 1024);
  } else {
    std::snprintf(text, sizeof text, "%.2fM", megabytes);
  }
  return text;
}

// ---- table ----

int RKMineSettingsViewController::numberOfSections(ui::TableView&) { return static_cast<int>(titleArr_.size()); }

int RKMineSettingsViewController::numberOfRows(ui::TableView&, int section) {
  // A section outside the list has no rows, which avoids indexing past the end of titleArr_.
  if (section < 0 || section >= static_cast<int>(titleArr_.size())) return 0;
  return static_cast<int>(titleArr_[section].size());
}

std::shared_ptr<ui::TableViewCell> RKMineSettingsViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKMineCommonCell>(
      tableView.dequeueReusableCell(RKMineCommonCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  const std::string& title = titleArr_[indexPath.section][indexPath.row];
  // The size is read each time this cell is requested and not stored, so reloading the table is
  // enough to bring the figure up to date.
  if (indexPath.section == 0 && indexPath.row == 1) {
    cell->setCellWithTitle(title, RKMineCommonCell::kTypeDetail);
    cell->detailLab()->setText(cacheSizeText(net::ImageCache::shared().diskSize()));
  } else {
    cell->setCellWithTitle(title, RKMineCommonCell::kTypePlain);
  }
  return cell;
}

std::optional<double> RKMineSettingsViewController::heightForHeader(ui::TableView&, int section) {
  // Tiny instead of zero, because a grouped table in UIKit can take zero as a request for its
  // default height. Later sections get a visible gap of 10.
  return section == 0 ? 0.01 : 10;
}

std::optional<double> RKMineSettingsViewController::heightForFooter(ui::TableView&, int) { return 0.01; }

void RKMineSettingsViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const int s = indexPath.section, r = indexPath.row;
  if (s == 0 && r == 0) {
    sdk::Analytics::shared().event("myhome_settings_clearcache");
    RKMineRouter::push(*this, std::make_shared<DLNEditNotifViewController>());
  } else if (s == 0 && r == 1) {
    sdk::Analytics::shared().event("myhome_settings_clearcache");
    clearImgCache();
  } else if (s == 1 && r == 0) {
    // Opened by name through the screen factory, unlike the screens built directly here; if the
    // name yields no screen, the tap opens nothing.
    RKMineRouter::push(*this, "RKAccount", "DLNEditPwdViewController");
  } else if (s == 2 && r == 0) {
    sdk::Analytics::shared().event("myhome_settings_aboutus");
    RKMineRouter::push(*this, std::make_shared<DLNAboutViewController>());
  }
  // Runs after every branch, so the row does not stay highlighted when the user comes back or an
  // alert is dismissed.
  tableView.deselectRow(indexPath, true);
}

// ---- alerts ----

void RKMineSettingsViewController::clearImgCache() {
  // The alert's handler may be called after this screen has gone; the weak pointer then turns the
  // click into a no-op.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto alert = std::make_shared<ui::AlertView>(
      kClearAlertTitle, "", ui::AlertView::PlainCancel{kCancelTitle}, std::vector<std::string>{kConfirmTitle},
      [weak](ui::AlertView& alert, int index) {
        if (auto self = std::dynamic_pointer_cast<RKMineSettingsViewController>(weak.lock())) {
          self->alertViewClickedButtonAtIndex(alert.tag(), index);
        }
      });
  // The handler reads the tag when a button is clicked, so it must be set before the alert is
  // shown.
  alert->setTag(kClearAlertTag);
  alert->show();
}

void RKMineSettingsViewController::clickQuitBtn() {
  sdk::Analytics::shared().event("myhome_settings_logout");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto alert = std::make_shared<ui::AlertView>(
      kQuitAlertTitle, "", ui::AlertView::PlainCancel{kCancelTitle}, std::vector<std::string>{kConfirmTitle},
      [weak](ui::AlertView& alert, int index) {
        if (auto self = std::dynamic_pointer_cast<RKMineSettingsViewController>(weak.lock())) {
          self->alertViewClickedButtonAtIndex(alert.tag(), index);
        }
      });
  // This tag is what leads a confirmed click to logOut and not to the clearing of the cache.
  alert->setTag(kQuitAlertTag);
  alert->show();
}

void RKMineSettingsViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // With a cancel button and one further title, index 1 is the confirm button. Any other index
  // leaves everything as it was.
  if (buttonIndex != 1) return;
  if (tag == kClearAlertTag) {
    net::ImageCache::shared().clearDisk();
    net::ImageCache::shared().clearMemory();
    // Comes after both clears, since the reload makes cellForRow ask for the disk size again.
    tableView_->reloadData();
  } else if (tag == kQuitAlertTag) {
    logOut();
  }
}

// The order matters: the logout call has to end the stored login before the app delegate is asked
// which screen to show, or it would still find the user logged in.
void RKMineSettingsViewController::logOut() {
  // The request is signed with the token first; the call itself then ends the stored login
  // (token, user record, income, user kind, liked ads; the phone stays). Its answer changes
  // nothing: the user is logged out on this phone whether or not the service was reached.
  UJDataHelper::shareInstance().logoutWithSucessedBlock(nullptr, nullptr);
  // The window's root changes and this screen goes with the tab bar: nothing may follow.
  if (RKAppDelegate* app = RKAppDelegate::sharedDelegate()) app->showLoginViewOrNot();
}
