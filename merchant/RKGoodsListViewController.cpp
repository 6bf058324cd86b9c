/*
 * Shows a shop's goods in a paged table. viewDidLoad builds the table and the pager; the pager
 * then asks for a page with a ticket, the request passes its answer through that ticket, and an
 * accepted answer changes dataArr_ and reloads the table. The cell turns one model into a picture
 * and two texts. Rows are read from dataArr_ alone, so a change to it must be followed by a
 * reload.
 */
#include "merchant/RKGoodsListViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKReleaseCheck.h"
#include "model/browse/RKOnlineCommodityModel.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

RKGoodsListCell::RKGoodsListCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  detailImageView_ = std::make_shared<ui::ImageView>();
  // The picture fills its square and keeps its proportions; what sticks out is cut by the clipping
  // set next.
  detailImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  detailImageView_->setClipsToBounds(true);
  detailImageView_->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::systemFontOfSize(15));
  titleLab_->setTextColor(HexString::colorWithHexString("#333333"));
  titleLab_->setNumberOfLines(2);
  moneyLab_ = std::make_shared<ui::Label>();
  moneyLab_->setFont(ui::Font::boldSystemFontOfSize(16));
  moneyLab_->setTextColor(HexString::colorWithHexString("#e3383e"));
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{detailImageView_, titleLab_, moneyLab_}) {
    contentView()->addSubview(v);
  }
}

// Sets all three views on each call, with empty text for missing values, so a reused cell keeps
// nothing of its former goods.
void RKGoodsListCell::setCellWithData(const RKOnlineCommodityModel& goods) {
  net::ImageCache::shared().setImage(detailImageView_, goods.image.value_or(""), ui::Image());
  titleLab_->setText(goods.title.value_or(""));
  char price[64];
  std::snprintf(price, sizeof price, "%.2f",
                static_cast<double>(static_cast<float>(RKReleaseCheck::floatValue(goods.price.value_or("")))));
  // An amount of 10 and a price parsed as 5.5 read "10OB+￥5.50".
  moneyLab_->setText(goods.ovbAmount.value_or("") + "OB+￥" + price);
}

void RKGoodsListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  // The picture is a square with 12 points of margin. At a height of 123 its side is 99 and the
  // texts start at x = 123; the title spans 12 to 56 and the price 87 to 111.
  const double side = h - 24;
  detailImageView_->setFrame({12, 12, side, side});
  const double x = 12 + side + 12;
  titleLab_->setFrame({x, 12, w - x - 12, 44});
  moneyLab_->setFrame({x, h - 12 - 24, w - x - 12, 24});
}

RKGoodsListViewController::~RKGoodsListViewController() {
  // The pager is made in viewDidLoad, so it is null for a screen whose view was never loaded.
  if (pager_) pager_->detach();
}

void RKGoodsListViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  const ui::Rect area = view()->bounds();
  view()->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 64, area.width(), area.height() - 64}, ui::TableViewStyle::Plain);
  tableView_->registerCell(RKGoodsListCell::kIdentifier, [] { return std::make_shared<RKGoodsListCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
  noDataLab_ = std::make_shared<ui::Label>(ui::Rect{0, 64 + 120, area.width(), 30});
  noDataLab_->setText(kNoData);
  noDataLab_->setTextAlignment(ui::TextAlignment::Center);
  noDataLab_->setFont(ui::Font::systemFontOfSize(15));
  noDataLab_->setTextColor(HexString::colorWithHexString("#999999"));
  // Stays hidden until an answer has come, so the empty list during the first load isn't reported
  // as having no goods.
  noDataLab_->setHidden(true);
  view()->addSubview(noDataLab_);

  // The screen owns the pager and the pager keeps these functions, so they hold the screen weakly;
  // a request that ends after the screen is gone finds no one to update.
  std::weak_ptr<RKGoodsListViewController> weak = selfAs<RKGoodsListViewController>();
  pager_ = RKPagedListController::create({}, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = weak.lock();
    if (!self) return;
    RKDataHelper::shareInstance().shopGetOnlineCommodityWithShopId(
        self->shopId_, ticket->page(), kImageHeight, kImageWidth,
        [weak, ticket](const std::vector<std::shared_ptr<RKOnlineCommodityModel>>& goods) {
          auto self = weak.lock();
          // The ticket gets dataArr_ and the new goods and decides whether this answer still
          // counts. On false the callback stops before it touches a view.
          if (!self || !ticket->succeedInto(self->dataArr_, goods)) return;
          self->hideProgressHUD();
          // Judged by the whole list, not by this page: an empty later page doesn't bring up the
          // label while goods are shown.
          self->noDataLab_->setHidden(!self->dataArr_.empty());
          self->tableView_->reloadData();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
          // A failure leaves dataArr_ and the table as they are, so goods loaded earlier stay
          // visible.
          if (!self || !ticket->fail()) return;
          self->hideProgressHUD();
          self->showAlertMessage(message);
        });
  });
  pager_->attach(tableView_);
  // A pull is the screen's refresh, progress indicator first.
  pager_->setPullAction([weak] {
    if (auto self = weak.lock()) self->refreshData();
  });
  // Comes last because the load needs the pager, and its answer needs the table and the label.
  refreshData();
}

void RKGoodsListViewController::refreshData() {
  showProgressHUD();
  pager_->refresh();
}

std::shared_ptr<ui::TableViewCell> RKGoodsListViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKGoodsListCell>(table.dequeueReusableCell(RKGoodsListCell::kIdentifier, indexPath));
  // A row beyond the list gets its cell back unfilled instead of reading past the end of dataArr_.
  if (cell && indexPath.row < static_cast<int>(dataArr_.size())) cell->setCellWithData(*dataArr_[indexPath.row]);
  return cell;
}

void RKGoodsListViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= static_cast<int>(dataArr_.size())) return;
  // The detail screen is made by name, so this file needs no header of it; the compiler checks
  // neither the names nor the keys. If no screen comes back, the user stays on the list.
  auto detail = ui::ScreenFactory::instantiate(
      "RKBrowse", "RKGoodsDetailController",
      Json{{"commodityId", dataArr_[indexPath.row]->id.value_or("")}, {"isPreview", false}, {"isFromShopList", true}});
  if (!detail) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}
