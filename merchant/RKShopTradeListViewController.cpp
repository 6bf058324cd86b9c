/*
 * Loads a shop's orders page by page into a table and leaves the row's look, the status filter and
 * the picture size to the derived screen. viewDidLoad builds the table, the hidden empty label and
 * the pager, then starts the first load. The pager calls request() with a ticket that names the
 * page, and the reply goes back through that ticket into orderArr_. The data source methods read
 * only orderArr_, so new rows show once reloadData has run.
 */
#include "merchant/RKShopTradeListViewController.h"

#include "api/RKDataHelper.h"
#include "model/merchant/RKShopOrderModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

RKShopTradeListViewController::~RKShopTradeListViewController() {
  // The pager exists only after viewDidLoad, so a screen destroyed before it was shown has nothing
  // to detach.
  if (pager_) pager_->detach();
}

double RKShopTradeListViewController::listTop() const { return ui::NavigationBar::height; }

void RKShopTradeListViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  orderArr_.clear();
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  const double top = listTop();
  // The height is clamped at zero: a view 40 high with a top of 64 gives 0, not -24.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top)), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  const std::string identifier = cellIdentifier();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The table belongs to the controller and keeps this factory, so a strong capture would be a
  // cycle that frees neither. Once the controller is gone the factory yields null.
  tableView_->registerCell(identifier, [weak]() -> std::shared_ptr<ui::TableViewCell> {
    auto self = std::dynamic_pointer_cast<RKShopTradeListViewController>(weak.lock());
    return self ? self->makeCell() : nullptr;
  });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  hasNoDataLab_ = std::make_shared<ui::Label>(ui::Rect(20, top + 120, bounds.width() - 40, 30));
  hasNoDataLab_->setText(std::string(kEmptyText));
  hasNoDataLab_->setTextAlignment(ui::TextAlignment::Center);
  hasNoDataLab_->setFont(ui::Font::systemFontOfSize(15));
  hasNoDataLab_->setTextColor(HexString::colorWithHexString("#999999"));
  hasNoDataLab_->setHidden(true);
  root->addSubview(hasNoDataLab_);

  pager_ = RKPagedListController::create(RKPagedListController::Options::openEndedWithWaits(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = std::dynamic_pointer_cast<RKShopTradeListViewController>(weak.lock());
    if (self) {
      self->request(ticket);
    } else {
      // The ticket is settled even when the controller is gone, so the request does not stay open.
      ticket->fail();
    }
  });
  pager_->attach(tableView_);
  showProgressHUD();
  refreshData();
}

void RKShopTradeListViewController::refreshData() {
  if (pager_) pager_->refresh();
}

void RKShopTradeListViewController::request(const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
  const ui::Size picture = pictureSize();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The picture is asked for at twice its laid-out size, height before width: 90 wide by 68 high
  // sends 136, then 180.
  RKDataHelper::shareInstance().getShopOrderListWithShopId(
      shopId_, status(), ticket->page(), static_cast<int>(picture.height * 2), static_cast<int>(picture.width * 2),
      [weak, ticket](const std::optional<std::vector<std::shared_ptr<RKShopOrderModel>>>& orders) {
        auto self = std::dynamic_pointer_cast<RKShopTradeListViewController>(weak.lock());
        // succeedInto both judges the reply and writes the rows. When it returns false the
        // progress display, the label and the table stay as they are.
        if (!self || !ticket->succeedInto(self->orderArr_, orders)) return;
        self->hideProgressHUD();
        self->hasNoDataLab_->setHidden(!self->orderArr_.empty());
        self->tableView_->reloadData();
      },
      [weak, ticket](const std::optional<std::string>& message) {
        auto self = std::dynamic_pointer_cast<RKShopTradeListViewController>(weak.lock());
        if (!self || !ticket->fail()) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

int RKShopTradeListViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(orderArr_.size()); }

std::shared_ptr<ui::TableViewCell> RKShopTradeListViewController::cellForRow(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(cellIdentifier(), indexPath);
  // A row outside the current array gets its cell back unfilled instead of reading past the end.
  if (cell && indexPath.row >= 0 && indexPath.row < static_cast<int>(orderArr_.size())) {
    fillCell(*cell, *orderArr_[indexPath.row]);
  }
  return cell;
}

std::optional<double> RKShopTradeListViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
  return rowHeight();
}
