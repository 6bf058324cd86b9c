/*
 * Builds the About page as one table: the header view carries the logo and version, the rows come
 * from a title list, and the footer holds the terms link and ownership text. viewDidLoad finishes
 * header, footer and titles before it attaches the data source, so the table finds them ready. A
 * tap goes through didSelectRow, which chooses by row number, and the static pages and the terms
 * link share openPage. Screens are pushed through RKMineRouter. The guide row hides the navigation
 * bar, and viewWillAppear brings it back on return.
 */
#include "account/DLNAboutViewController.h"

#include "account/DLNFeedbackViewController.h"
#include "account/RKMineRouter.h"
#include "api/RKDataHelper.h"
#include "platform/foundation/Bundle.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKWebViewController.h"
#include "shell/UIColor+HexString.h"
#include "shell/UJGuideViewController.h"

void DLNAboutViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  const double w = bounds.width();

  // What the layout file holds: the header with the app's mark and version, the footer with
  // the terms link and the ownership notice.
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 200));
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - 40, 40, 80, 80));
  logo->setImage(ui::Image::named("iPhone"));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  topView_->addSubview(logo);
  versionLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 135, w, 24));
  versionLabel_->setTextAlignment(ui::TextAlignment::Center);
  versionLabel_->setFont(ui::Font::systemFontOfSize(16));
  versionLabel_->setTextColor(HexString::colorWithHexString("#333333"));
  versionLabel_->setText("Orvalo " + foundation::Bundle::shortVersion());
  topView_->addSubview(versionLabel_);

  bottomView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kFooterHeight));
  auto terms = std::make_shared<ui::Button>();
  terms->setTitle(std::string(kTermsTitle));
  terms->setTitleColor(HexString::colorWithHexString("#3a7bd5"));
  terms->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  // The controller holds the footer, the footer holds the button and the button holds this action,
  // so a strong pointer here would close a cycle and keep the page alive. Once the page is gone,
  // lock() gives null and the tap does nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  terms->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<DLNAboutViewController>(weak.lock())) self->clickAuth();
  });
  bottomView_->addSubview(terms);
  copyrightLabel_ = std::make_shared<ui::Label>();
  copyrightLabel_->setNumberOfLines(3);
  copyrightLabel_->setTextAlignment(ui::TextAlignment::Center);
  copyrightLabel_->setFont(ui::Font::systemFontOfSize(11));
  copyrightLabel_->setTextColor(HexString::colorWithHexString("#999999"));
  copyrightLabel_->setText("Orvalo 版权所有\nCopyright © 2016 Orvalo\nAll Rights Reserved");
  bottomView_->addSubview(copyrightLabel_);
  // Places both items from the bottom edge up, so it has to run after the footer's final height is
  // set. With the 120 point footer the link takes 40 to 60 and the notice 62 to 112, leaving 8
  // points below.
  auto layoutFooter = [this, terms] {
    const ui::Rect b = bottomView_->bounds();
    terms->setFrame({0, b.height() - 80, b.width(), 20});
    copyrightLabel_->setFrame({0, b.height() - 58, b.width(), 50});
  };
  // The rows end 451 points down; a taller screen gives the rest to the footer.
  const double rest = bounds.height() - kRowsAndHeader;
  // A view 667 high leaves 667 - 451 = 216, so the footer grows to 216; at 568 the rest is 117 and
  // the footer keeps its 120 points.
  if (rest > bottomView_->frame().height()) bottomView_->setFrame({0, 0, w, rest});
  layoutFooter();

  aboutTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, w, bounds.height() - 64),
                                                    ui::TableViewStyle::Plain);
  aboutTableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  aboutTableView_->setRowHeight(48);
  aboutTableView_->registerCell("SettingCell",
                                [] { return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SettingCell"); });
  aboutTableView_->setTableHeaderView(topView_);
  aboutTableView_->setTableFooterView(bottomView_);
  // The order is tied to didSelectRow, which picks the action by index: moving or inserting a
  // title here means changing the cases there too.
  p_titlesAry_ = {kAboutUsTitle, kGuideTitle, kFeaturesTitle, kFeedbackTitle};
  aboutTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  aboutTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(aboutTableView_);
}

void DLNAboutViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  // The guide pages hide the bar; coming back from them shows it again.
  if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

int DLNAboutViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(p_titlesAry_.size()); }

std::shared_ptr<ui::TableViewCell> DLNAboutViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("SettingCell", indexPath);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
  cell->textLabel()->setText(p_titlesAry_[indexPath.row]);
  return cell;
}

// Takes a path relative to the service, which RKDataHelper turns into the address for its app
// area, so the path constants carry no host.
void DLNAboutViewController::openPage(const std::string& title, const std::string& path) {
  auto web = std::make_shared<RKWebViewController>();
  web->setWebTitle(title);
  web->setWebUrlStr(RKDataHelper::urlWith(RKDataHelper::Area::app, path));
  RKMineRouter::push(*this, web);
}

void DLNAboutViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  switch (indexPath.row) {
    case 0:
      openPage(kAboutUsTitle, kAboutUsPath);
      break;
    case 1: {
      // Hidden before the push and without animation, so the bar is already gone when the guide
      // arrives; viewWillAppear undoes it.
      if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
      auto guide = std::make_shared<UJGuideViewController>();
      guide->setFromVCName("UJGuideViewController");
      RKMineRouter::push(*this, guide);
      break;
    }
    case 2:
      openPage(kFeaturesTitle, kFeaturesPath);
      break;
    case 3:
      sdk::Analytics::shared().event("myhome_settings_feedback");
      RKMineRouter::push(*this, std::make_shared<DLNFeedbackViewController>());
      break;
    default:
      break;
  }
  tableView.deselectRow(indexPath, true);
}

void DLNAboutViewController::clickAuth() { openPage(kTermsTitle, kTermsPath); }
