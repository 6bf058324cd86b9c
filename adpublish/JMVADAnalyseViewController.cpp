/*
 * Lists a shop's ads with their figures and opens the detail screen of the ad that is tapped.
 * Loading the view builds the table and the hint, then a pager whose loader asks for a page of ads
 * by the store's id. Accepted pages go into dataSource_, from which the rows are counted and
 * filled. The first load and each pull put up the progress indicator, and an accepted answer, good
 * or bad, takes it down. The store has to be set before the view loads, since the first page is
 * requested there.
 */
#include "adpublish/JMVADAnalyseViewController.h"

#include "adpublish/JMVADAnalyseLists.h"
#include "api/RKDataHelper.h"
#include "model/adpublish/JMVADAnalyseModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

// ---- row ----

JMVADAnalyseTableViewCell::JMVADAnalyseTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  activityImageView_ = std::make_shared<ui::ImageView>();
  activityImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  activityImageView_->setClipsToBounds(true);
  signImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(kSignImage));
  signImageView_->setClipsToBounds(true);
  activityLabel_ = jmvAnalyseLabel(16, "#222222");
  timeLabel_ = jmvAnalyseLabel(13, "#222222");
  sendCountLabel_ = jmvAnalyseLabel(13, "#757575");
  interestingCountLabel_ = jmvAnalyseLabel(13, "#e3383e");
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           activityImageView_, signImageView_, activityLabel_, timeLabel_, sendCountLabel_, interestingCountLabel_}) {
    contentView()->addSubview(view);
  }
  auto line = std::make_shared<ui::View>();
  // No member holds this line; layoutSubviews finds it again by the tag.
  line->setTag(1);
  line->setBackgroundColor(HexString::colorWithHexString("#eeeeee"));
  contentView()->addSubview(line);
}

// Compares days as text. That works because kDayFormat puts the year first and pads month and day,
// so alphabetical order is date order.
std::string JMVADAnalyseTableViewCell::periodText(const JMVADAnalyseModel& model) {
  // Turns milliseconds held as text into a day: "86400000" is 86400 seconds. An absent value
  // counts as 0, the epoch, so an ad without an end date reads as expired.
  auto day = [](const std::optional<std::string>& millis) {
    return Format::formatTimeStamp(millis ? foundation::doubleValue(Json(*millis)) / 1000.0 : 0, kDayFormat);
  };
  const std::string today = Format::formatDate(foundation::now(), kDayFormat);
  const std::string end = day(model.endDate);
  // The end day itself is already expired. Within one month, a today ending in ".09" is before an
  // end in ".10" and the period shows; when both end in ".10" it does not.
  if (today < end) return day(model.startDate) + "-" + end;
  return kExpiredText;
}

// A number of "50" gives "发送50 份"; an absent one leaves just the words around it.
std::string JMVADAnalyseTableViewCell::sendCountText(const JMVADAnalyseModel& model) {
  return "发送" + model.maxInterestNum.value_or("") + " 份";
}

// Fills a cell that may have shown another ad before, so whatever depends on the model is set
// again, absent values as empty text.
void JMVADAnalyseTableViewCell::setModel(const JMVADAnalyseModel& model) {
  net::ImageCache::shared().setImage(activityImageView_, model.image.value_or(""));
  activityLabel_->setTextColor(HexString::colorWithHexString("#222222"));
  activityLabel_->setText(model.title.value_or(""));
  timeLabel_->setText(periodText(model));
  timeLabel_->setTextColor(HexString::colorWithHexString("#222222"));
  sendCountLabel_->setText(sendCountText(model));
  interestingCountLabel_->setText("感兴趣" + model.favoritedNum.value_or("") + "人");
  const bool hasPrivilege = model.privilegeId.has_value();
  // Both outcomes are written, for the mark and for the title's offset; a reused cell would
  // otherwise keep the state of an ad with a privilege, or of one without.
  signImageView_->setHidden(!hasPrivilege);
  activityLabelLeft_ = hasPrivilege ? kTitleLeft : kTitleLeftWithoutMark;
  // The new offset reaches the title's frame only in layoutSubviews, so a layout pass has to be
  // requested.
  setNeedsLayout();
}

// Everything right of the picture is measured from its right edge. For a content area of 320 by
// 120, x is 108 and width 200: a title beside the mark starts at 144 and is 164 wide, ending 12
// short of the edge.
void JMVADAnalyseTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  const double picture = 96;
  activityImageView_->setFrame({12, 12, picture, area.height() - 24});
  const double x = 12 + picture;
  const double width = area.width() - x - 12;
  signImageView_->setFrame({x + 9, 14, 22, 22});
  activityLabel_->setFrame({x + activityLabelLeft_, 14, width - activityLabelLeft_, 22});
  timeLabel_->setFrame({x + 9, 46, width - 9, 20});
  // The two counts share the bottom line in equal halves: with width 200 each gets 95.5, starting
  // at 117 and 212.5.
  sendCountLabel_->setFrame({x + 9, area.height() - 34, (width - 9) / 2, 20});
  interestingCountLabel_->setFrame({x + 9 + (width - 9) / 2, area.height() - 34, (width - 9) / 2, 20});
  if (auto line = contentView()->viewWithTag(1)) line->setFrame({0, area.height() - 1, area.width(), 1});
}

// ---- screen ----

JMVADAnalyseViewController::JMVADAnalyseViewController() = default;

// pager_ is still null if the view was never loaded.
JMVADAnalyseViewController::~JMVADAnalyseViewController() {
  if (pager_) pager_->detach();
}

void JMVADAnalyseViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myshop_list_analysis");
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect bounds = root->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                               ui::TableViewStyle::Plain);
  // The cells draw their own bottom line, so the table's separators would double it.
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setEstimatedRowHeight(kRowHeight);
  tableView_->registerCell(JMVADAnalyseTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVADAnalyseTableViewCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  noDataLabel_ = jmvAnalyseLabel(15, "#999999");
  noDataLabel_->setFrame({0, 184, bounds.width(), 24});
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setText(kEmptyText);
  root->addSubview(noDataLabel_);

  // Weak, because the pager keeps the closures below and the screen keeps the pager. The screen
  // must already be owned by a shared_ptr; otherwise this pointer is empty and the loader returns
  // at once.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pager_ = RKPagedListController::create(jmvAnalysePaging(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = std::dynamic_pointer_cast<JMVADAnalyseViewController>(weak.lock());
    if (!self) return;
    // Read at each load rather than captured once, so a store set later applies from the next
    // request on. A missing store or id sends an empty id.
    const std::string shopId = self->storeInfo_ && self->storeInfo_->id ? *self->storeInfo_->id : std::string();
    RKDataHelper::shareInstance().getADAnalyseListByShopID(
        shopId, kImageSize, kImageSize, ticket->page(),
        [weak, ticket](const std::vector<std::shared_ptr<JMVADAnalyseModel>>& ads) {
          auto screen = std::dynamic_pointer_cast<JMVADAnalyseViewController>(weak.lock());
          // Asked before anything else: an answer the ticket refuses changes neither the list nor
          // the indicator, which may belong to a newer load.
          if (!screen || !ticket->succeed(ads.size())) return;
          screen->hideProgressHUD();
          jmvAnalyseTakePage(screen->dataSource_, ads, *ticket, *screen->tableView_);
        },
        [weak, ticket](const std::optional<std::string>&) {
          // A failed page leaves the list as it was, without a word: the merchant can pull again.
          auto screen = std::dynamic_pointer_cast<JMVADAnalyseViewController>(weak.lock());
          if (!screen || !ticket->fail()) return;
          screen->hideProgressHUD();
        });
  });
  pager_->attach(tableView_);
  // Every refresh, the first one and each pull, shows the indicator; load-more does not.
  pager_->setPullAction([weak] {
    auto self = std::dynamic_pointer_cast<JMVADAnalyseViewController>(weak.lock());
    if (!self) return;
    // Shown before the refresh starts, so that an answer arriving during the call finds an
    // indicator to hide.
    self->showProgressHUD();
    self->pager_->refresh();
  });
  // The same order as in the pull action: shown after the load, the indicator could come up once
  // its answer had already passed, and stay.
  showProgressHUD();
  pager_->loadFirstPage();
}

// The hint is hidden here, as the table asks for the count after each reload.
int JMVADAnalyseViewController::numberOfRows(ui::TableView&, int) {
  if (!dataSource_.empty()) noDataLabel_->setHidden(true);
  return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> JMVADAnalyseViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JMVADAnalyseTableViewCell>(
      table.dequeueReusableCell(JMVADAnalyseTableViewCell::kIdentifier, indexPath));
  // The bounds check guards the vector access; jmvAnalyseTakePage keeps null entries out, so the
  // dereference needs no check of its own.
  if (cell && indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size())) {
    cell->setModel(*dataSource_[static_cast<std::size_t>(indexPath.row)]);
  }
  return cell;
}

void JMVADAnalyseViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Done before the early return, so the row does not stay selected when nothing opens.
  table.deselectRow(indexPath, false);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size()) || !navigationController()) return;
  // The detail screen is created by name and gets the ad as a dictionary, not as the shared
  // object. A field it needs must therefore be part of toDictionary().
  auto screen = ui::ScreenFactory::instantiate(
      "RKAdPublish", "JMVADAnalyseDetailViewController",
      Json{{"model", dataSource_[static_cast<std::size_t>(indexPath.row)]->toDictionary()}});
  // The factory's result may be null; then the list simply stays in front.
  if (screen) navigationController()->pushViewController(screen, true);
}
