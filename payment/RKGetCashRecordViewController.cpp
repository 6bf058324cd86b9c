/*
 * Loads the user's withdrawals page by page and shows them in month sections. viewDidLoad builds
 * the table and the paging helper and then asks for a refresh; the helper hands its loader a
 * ticket, and the callbacks report to that ticket before they touch the lists. Accepted records go
 * through configDataSource, which groups them into two parallel vectors, month names and rows,
 * that the table methods read by section index. A tap passes the record's id to the detail screen.
 */
#include "payment/RKGetCashRecordViewController.h"

#include "api/RKDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "model/payment/GetCashRecordModel.h"
#include "payment/RKGetCashDetailViewController.h"
#include "payment/RKGetCashRecordCell.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"

#include <cstdlib>

// paging() hands out shared ownership, so the helper can outlive this screen and has to be
// detached here. It is null when the view was never loaded.
RKGetCashRecordViewController::~RKGetCashRecordViewController() {
  if (paging_) paging_->detach();
}

void RKGetCashRecordViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  // Hidden at first, since an empty list means nothing before the first answer; configDataSource
  // decides afterwards.
  noDataLab_->setHidden(true);
  showProgressHUD();
  refreshData();
}

void RKGetCashRecordViewController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  const double w = root->bounds().width();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height}, {w, root->bounds().height() - ui::NavigationBar::height}},
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKGetCashRecordCell::kIdentifier, [] { return std::make_shared<RKGetCashRecordCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{{0, 0}, {w, 0}}));
  root->addSubview(tableView_);

  noDataLab_ = std::make_shared<ui::Label>(ui::Rect{{0, 200}, {w, 30}});
  noDataLab_->setText(kNoDataText);
  noDataLab_->setFont(ui::Font::systemFontOfSize(15));
  noDataLab_->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  noDataLab_->setTextAlignment(ui::TextAlignment::Center);
  root->addSubview(noDataLab_);

  // The history says nothing of its end: every approach to the bottom asks for the next page,
  // also after a short or empty one (a withdrawal made meanwhile shows up that way).
  const auto options = RKPagedListController::Options::openEndedWithWaits();
  // Weak, because this object owns paging_, which keeps the loader: a strong capture would form a
  // cycle and neither would be freed.
  std::weak_ptr<RKGetCashRecordViewController> weak =
      std::static_pointer_cast<RKGetCashRecordViewController>(shared_from_this());
  paging_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = weak.lock();
    if (!self) return;
    Json info = foundation::UserDefaults::standardUserDefaults().objectForKey(UJLoginStore::kUserInfoKey);
    std::string owner;
    if (info.is_object() && info.contains("user") && info["user"].is_object()) {
      // The id is taken as text or number; the number 42 becomes "42". Without a stored user the
      // owner stays empty and the request still goes out.
      Json id = info["user"].value("id", Json());
      owner = id.is_string() ? id.get<std::string>() : id.is_number() ? id.dump() : "";
    }
    RKDataHelper::shareInstance().getCashHistoryWithOwnerId(
        owner, ticket->page(),
        [weak, ticket](const std::optional<std::vector<std::shared_ptr<GetCashRecordModel>>>& page) {
          auto self = weak.lock();
          const auto records = page.value_or(std::vector<std::shared_ptr<GetCashRecordModel>>{});
          // The ticket has to accept the result first: on a refusal the lists, the table and the
          // progress display stay as they are. An absent page counts as one with no records.
          if (!self || !ticket->succeed(records.size())) return;
          self->hideProgressHUD();
          // Both vectors are cleared together, as their indexes must match, and only once the new
          // page is here, so the old rows stay in place while a refresh runs.
          if (ticket->replaces()) {
            self->dataSource_.clear();
            self->sectionDataSource_.clear();
          }
          self->configDataSource(records);
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
          if (!self || !ticket->fail()) return;
          self->hideProgressHUD();
          self->showAlertMessage(message);
        });
  });
  paging_->attach(tableView_);
}

void RKGetCashRecordViewController::refreshData() {
  if (paging_) paging_->refresh();
}

void RKGetCashRecordViewController::configDataSource(const std::vector<std::shared_ptr<GetCashRecordModel>>& records) {
  for (const auto& record : records) {
    // Null entries are dropped here, which lets cellForRow and didSelectRow dereference a record
    // without a check.
    if (!record) continue;
    const double millis = record->createTime ? std::strtod(record->createTime->c_str(), nullptr) : 0;
    std::string month = Format::formatTimeStamp(millis / 1000, "yyyy-MM");
    // Only the last section is compared, so the grouping relies on records ordered by time. Months
    // 05, 05, 04 give two sections of two and one rows, and a following page that begins with 04
    // adds to the second. A month that came back later would get another section of its own.
    if (!sectionDataSource_.empty() && sectionDataSource_.back() == month) {
      dataSource_.back().push_back(record);
    } else {
      sectionDataSource_.push_back(month);
      dataSource_.push_back({record});
    }
  }
  tableView_->reloadData();
  // Runs for an empty page too, which is how the label appears for a user with no withdrawals.
  noDataLab_->setHidden(!sectionDataSource_.empty());
}

std::string RKGetCashRecordViewController::headerText(int section) const {
  const std::string& month = sectionDataSource_.at(section);
  // Both sides use the "yyyy-MM" pattern, so equal months match as text.
  return month == Format::formatDate(foundation::now(), "yyyy-MM") ? kThisMonth : month;
}

int RKGetCashRecordViewController::numberOfRows(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(dataSource_.size())) return 0;
  return static_cast<int>(dataSource_[section].size());
}

std::shared_ptr<ui::TableViewCell> RKGetCashRecordViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKGetCashRecordCell>(
      tableView.dequeueReusableCell(RKGetCashRecordCell::kIdentifier, indexPath));
  if (cell) cell->setGetCashRecordModel(*dataSource_[indexPath.section][indexPath.row]);
  return cell;
}

std::shared_ptr<ui::View> RKGetCashRecordViewController::viewForHeader(ui::TableView& tableView, int section) {
  // Opaque: a pinned header must stay readable over the rows scrolling under it.
  auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {tableView.bounds().size.width, 30}});
  header->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  auto label = std::make_shared<ui::Label>(ui::Rect{{18, 0}, {100, 30}});
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setTextColor(Utils::colorWithHexString("#757575"));
  label->setText(headerText(section));
  header->addSubview(label);
  return header;
}

void RKGetCashRecordViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  sdk::Analytics::shared().event("mymoney_withdrawdetail");
  auto detail = std::make_shared<RKGetCashDetailViewController>();
  // Set before the push: the detail screen sends its request with this number when its view loads.
  // An absent id becomes an empty text.
  detail->setTradeOrderNo(dataSource_[indexPath.section][indexPath.row]->id.value_or(""));
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
  tableView.deselectRow(indexPath, true);
}
