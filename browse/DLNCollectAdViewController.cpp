/*
 * Shows one table of ads in two modes, the liked ads or the viewed ones, chosen by isFromCollect_
 * before the view loads. viewDidLoad builds the table, the empty label and the spinner, then gives
 * pager_ a fetch callback. A fetch carries a ticket, and its reply reaches adsArr_ through that
 * ticket, after which reloadList redraws. Cells and row taps read the same adsArr_ by row number.
 * Clearing the history resets the pager before it empties the array, so that the two stay in step.
 */
#include "browse/DLNCollectAdViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKAdMarks.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Window.h"
#include "shell/RKPagedListController.h"

// The ad rows fit their titles to this height.
static_assert(DLNCollectAdViewController::kRowHeight == RKHomeTableCell::kListRowHeight);

namespace {

// Arguments that are no object, or that lack the key, count as false, so a screen opened without
// arguments shows the history.
bool collectAdFlag(const Json& arguments, const char* key) {
  if (!arguments.is_object() || !arguments.contains(key)) return false;
  return foundation::boolValue(arguments[key]);
}

}  // namespace

std::shared_ptr<DLNCollectAdViewController> DLNCollectAdViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<DLNCollectAdViewController>();
  // The flag has to be in place before viewDidLoad, which picks the title, the clear button and
  // the empty text once. A later change would reach only the fetches and the check in
  // clickClearHistory.
  screen->setIsFromCollect(collectAdFlag(arguments, "isFromCollect"));
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

DLNCollectAdViewController::~DLNCollectAdViewController() {
  // pager_ is made in viewDidLoad, so it is null for a screen whose view never loaded.
  if (pager_) pager_->detach();
}

void DLNCollectAdViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  // The screen owns the pager and the pager keeps the fetch callback, so a strong reference in
  // there would form a cycle and the destructor would never run.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  if (isFromCollect_) {
    setTitle(kCollectTitle);
  } else {
    setTitle(kHistoryTitle);
    setRightBarButtonWithImage("ic_topbar_delet_nor", std::nullopt, 1, [weak] {
      if (auto self = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock())) self->clickClearHistory();
    });
  }
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  // Automatic insets are off, so the frame itself leaves the top 64 free: a view 667 high gets a
  // table 603 high.
  collectTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                                      ui::TableViewStyle::Plain);
  collectTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  collectTableView_->setBackgroundColor(Utils::colorWithHexString("#f2f2f2"));
  collectTableView_->registerCell(RKHomeTableCell::kReuseIdentifier, [] { return std::make_shared<RKHomeTableCell>(); });
  collectTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  collectTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(collectTableView_);

  noDataLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 200, bounds.width() - 40, 30));
  noDataLabel_->setText(isFromCollect_ ? kCollectEmptyText : kHistoryEmptyText);
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setFont(ui::Font::systemFontOfSize(15));
  noDataLabel_->setTextColor(Utils::colorWithHexString("#999999"));
  // Hidden until a reply arrives, so the empty text does not show while the first page is still
  // loading.
  noDataLabel_->setHidden(true);
  root->addSubview(noDataLabel_);

  listHUD_ = std::make_shared<ui::ProgressHUD>(*root);
  root->addSubview(listHUD_);
  listHUD_->show(true);

  pager_ = RKPagedListController::create(RKPagedListController::Options::openEndedWithWaits(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock());
    if (!self) return;
    // Twice the screen width less 16, cut to a whole number: a screen 375 wide asks for 2 * 359 =
    // 718.
    const int imageWidth = static_cast<int>(2 * (ui::Window::screenSize().width - 16));
    auto success = [weak, ticket](const std::vector<std::shared_ptr<RKAdListModel>>& ads) {
      auto screen = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock());
      // The ticket decides whether this reply still counts. When it refuses, the method leaves
      // before the spinner or the table is touched.
      if (!screen || !ticket->succeedInto(screen->adsArr_, ads)) return;
      screen->listHUD_->hide(true);
      screen->reloadList();
    };
    auto failure = [weak, ticket](const std::optional<std::string>& message) {
      auto screen = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock());
      // The same check comes before the alert, so a refused reply raises no message.
      if (!screen || !ticket->fail()) return;
      screen->listHUD_->hide(true);
      screen->showAlertMessage(message);
      // adsArr_ is left alone on failure: rows loaded earlier stay, and the empty text appears
      // only if there are none.
      screen->reloadList();
    };
    if (self->isFromCollect_) {
      RKDataHelper::shareInstance().getFavoritedAdWithimageHeight(kImageHeight, imageWidth, ticket->page(), success,
                                                                  failure);
    } else {
      RKDataHelper::shareInstance().getViewedAdWithimageHeight(kImageHeight, imageWidth, ticket->page(), success,
                                                               failure);
    }
  });
  pager_->attach(collectTableView_);
  // Comes last, since a reply touches the table, the label and the spinner, which all have to
  // exist by then.
  pager_->loadFirstPage();
}

// Label and rows both follow adsArr_, so this must run after a change to it.
void DLNCollectAdViewController::reloadList() {
  noDataLabel_->setHidden(!adsArr_.empty());
  collectTableView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> DLNCollectAdViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCell(RKHomeTableCell::kReuseIdentifier, indexPath);
  // A negative row would become a huge unsigned number, so the one comparison with the size
  // catches it as well as a row past the end.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (auto adCell = std::dynamic_pointer_cast<RKHomeTableCell>(cell); adCell && row < adsArr_.size()) {
    adCell->setCellWithAd(*adsArr_[row], RKHomeTableCell::kListCellType);
  }
  return cell;
}

std::shared_ptr<ui::View> DLNCollectAdViewController::viewForFooter(ui::TableView&, int) {
  auto footer = std::make_shared<ui::View>();
  footer->setBackgroundColor(ui::Color::clearColor());
  return footer;
}

void DLNCollectAdViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= adsArr_.size()) return;
  const auto& ad = *adsArr_[row];
  // The event follows the mark the row shows.
  sdk::Analytics::shared().event(RKAdMarks::isTrue(ad.expired) ? "myhome_favoritead_offline"
                                                                 : "myhome_favoritead_online");
  // A missing value becomes a JSON null, so its key is still present in the arguments.
  auto text = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(); };
  // isFromCollectStore is passed as true from both lists, the history included.
  Json arguments = {{"adId", text(ad.id)}, {"shopDistance", text(ad.distance)}, {"isFromCollectStore", true}};
  auto detail = ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController", arguments);
  // Without a detail screen or a navigation controller the tap ends quietly, though its event has
  // already been reported.
  if (!detail || !navigationController()) return;
  detail->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(detail, true);
}

void DLNCollectAdViewController::clickClearHistory() {
  // The button exists only in the history mode, but this method is public, so the mode is checked
  // again.
  if (isFromCollect_) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto alert = std::make_shared<ui::AlertView>(
      kClearAlertTitle, "", ui::AlertView::PlainCancel{"取消"}, std::vector<std::string>{"确定"}, [weak](ui::AlertView&, int index) {
        // Only index 1 goes on to clear, which is 确定 with the cancel button counted first.
        if (index != 1) return;
        if (auto self = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock())) self->clearHistory();
      });
  alert->show();
}

// The rows stay on screen until the call succeeds; on failure the list is as before and only the
// message is shown.
void DLNCollectAdViewController::clearHistory() {
  showProgressHUD();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().deleteViewedAdWithsucessedBlock(
      [weak](const Json&) {
        auto self = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock());
        if (!self) return;
        self->hideProgressHUD();
        // A page still on its way belongs to the list that is gone.
        self->pager_->reset();
        self->adsArr_.clear();
        self->reloadList();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = std::dynamic_pointer_cast<DLNCollectAdViewController>(weak.lock());
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}
