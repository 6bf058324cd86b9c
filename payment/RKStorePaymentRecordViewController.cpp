/*
 * Lists a shop's deposits page by page, cut into month sections. Loading the view builds the table
 * and the pager and then starts a refresh; the pager calls back with a ticket, the callback
 * requests that page for storeId_, and the reply is merged into recordArr_, from which the table
 * methods read sections, rows and headers. The shop id therefore has to be set before the view
 * loads. A reply takes effect only while the screen is alive and the ticket accepts it.
 */
#include "payment/RKStorePaymentRecordViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/payment/RKPaymentModel.h"
#include "payment/RKGetCashRecordCell.h"
#include "payment/RKPaymentDetailViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"

#include <cstdlib>

namespace {

std::string recordMonthOf(const RKPaymentModel& record) {
  const double millis = record.createTime ? std::strtod(record.createTime->c_str(), nullptr) : 0;
  return Format::formatTimeStamp(millis / 1000, "yyyy-MM");
}

}  // namespace

RKStorePaymentRecordViewController::~RKStorePaymentRecordViewController() {
  if (paging_) paging_->detach();
}

void RKStorePaymentRecordViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  // The HUD goes up before the request so that the accepted callback can take it down; setUI comes
  // first because refreshData does nothing without the pager.
  showProgressHUD();
  refreshData();
}

void RKStorePaymentRecordViewController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  // The view reaches under the bar: the list starts below it.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height}, {root->bounds().size.width, root->bounds().size.height - ui::NavigationBar::height}},
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKGetCashRecordCell::kIdentifier, [] { return std::make_shared<RKGetCashRecordCell>(); });
  // No separators under the last rows of a short list.
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{{0, 0}, {root->bounds().size.width, 0}}));
  root->addSubview(tableView_);

  noDataLab_ = std::make_shared<ui::Label>(ui::Rect{{0, 200}, {root->bounds().size.width, 30}});
  noDataLab_->setText(kNoDataText);
  noDataLab_->setFont(ui::Font::systemFontOfSize(15));
  noDataLab_->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  noDataLab_->setTextAlignment(ui::TextAlignment::Center);
  noDataLab_->setHidden(true);
  root->addSubview(noDataLab_);

  RKPagedListController::Options options;
  options.pageSize = kPageSize;
  options.endRule = RKPagedListController::EndRule::ShortPage;
  // The screen owns the pager and the pager keeps this callback, so a strong pointer here would
  // form a cycle that frees neither.
  std::weak_ptr<RKStorePaymentRecordViewController> weak =
      std::static_pointer_cast<RKStorePaymentRecordViewController>(shared_from_this());
  paging_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = weak.lock();
    if (!self) return;
    RKDataHelper::shareInstance().getPaymentRecordWithOwnerId(
        self->storeId_, ticket->page(),
        [weak, ticket](const std::optional<std::vector<std::shared_ptr<RKPaymentModel>>>& deposits) {
          auto self = weak.lock();
          const auto records = deposits.value_or(std::vector<std::shared_ptr<RKPaymentModel>>{});
          // The ticket gets the size of the reply as received, null entries included; when it
          // refuses, the list and the HUD are left alone.
          if (!self || !ticket->succeed(records.size())) return;
          // The old groups go only now that the new page is here, so they stay readable during a
          // refresh and survive a failed one.
          if (ticket->replaces()) self->recordArr_.clear();
          analysisDataWith(self->recordArr_, records);
          self->tableView_->reloadData();
          self->updateNoData();
          self->hideProgressHUD();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
          if (!self || !ticket->fail()) return;
          self->hideProgressHUD();
          self->showAlertMessage(message);
          self->tableView_->reloadData();
          self->updateNoData();
        });
  });
  paging_->attach(tableView_);
}

void RKStorePaymentRecordViewController::refreshData() {
  if (!paging_) return;
  // A refresh already under way has its HUD taken down here, because its callbacks skip that step
  // when their ticket is refused.
  if (paging_->isRefreshing()) hideProgressHUD();
  paging_->refresh();
}

void RKStorePaymentRecordViewController::updateNoData() { noDataLab_->setHidden(!recordArr_.empty()); }

void RKStorePaymentRecordViewController::analysisDataWith(std::vector<Group>& groups,
                                                          const std::vector<std::shared_ptr<RKPaymentModel>>& records) {
  for (const auto& record : records) {
    // Leaving null entries out here is what lets cellForRow and didSelectRow dereference the
    // stored records without a test.
    if (!record) continue;
    std::string month = recordMonthOf(*record);
    // Months 07, 07, 06, 07 give three groups of 2, 1 and 1 records, so a single section per month
    // depends on replies sorted by time. The same test joins the start of a new page to the
    // section the previous page ended in.
    if (!groups.empty() && groups.back().first == month) {
      groups.back().second.push_back(record);
    } else {
      groups.push_back({month, {record}});
    }
  }
}

// Both sides are "yyyy-MM" texts, so the year counts too: in July 2017 "2017-07" gets the special
// text and "2016-07" stays as it is.
std::string RKStorePaymentRecordViewController::headerText(const std::string& month, double now) {
  return month == Format::formatDate(now, "yyyy-MM") ? kThisMonth : month;
}

int RKStorePaymentRecordViewController::numberOfSections(ui::TableView&) {
  return static_cast<int>(recordArr_.size());
}

int RKStorePaymentRecordViewController::numberOfRows(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(recordArr_.size())) return 0;
  return static_cast<int>(recordArr_[section].second.size());
}

std::shared_ptr<ui::TableViewCell> RKStorePaymentRecordViewController::cellForRow(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKGetCashRecordCell>(
      tableView.dequeueReusableCell(RKGetCashRecordCell::kIdentifier, indexPath));
  // The indices are used unchecked, so any change to recordArr_ has to be followed by reloadData
  // before the table asks for rows again.
  if (cell) cell->setPaymentModel(*recordArr_[indexPath.section].second[indexPath.row]);
  return cell;
}

std::shared_ptr<ui::View> RKStorePaymentRecordViewController::viewForHeader(ui::TableView& tableView, int section) {
  const double width = tableView.bounds().size.width;
  // Opaque, unlike the rows below it: a pinned header must stay readable over them.
  auto header = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, 30}});
  header->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  auto label = std::make_shared<ui::Label>(ui::Rect{{18, 0}, {100, 30}});
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setTextColor(Utils::colorWithHexString("#757575"));
  label->setText(headerText(recordArr_[section].first, foundation::now()));
  header->addSubview(label);
  return header;
}

void RKStorePaymentRecordViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  sdk::Analytics::shared().event("myshop_prepaid_detail");
  const auto& record = recordArr_[indexPath.section].second[indexPath.row];
  auto detail = std::make_shared<RKPaymentDetailViewController>();
  detail->setOrderId(record->id.value_or(""));
  std::weak_ptr<RKStorePaymentRecordViewController> weak =
      std::static_pointer_cast<RKStorePaymentRecordViewController>(shared_from_this());
  detail->setPaymentRefreshBlock([weak] {
    if (auto self = weak.lock()) self->refreshData();
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
  tableView.deselectRow(indexPath, true);
}
