/*
 * Shop offers are fetched page by page into a table, and a button in each row opens the offer. The
 * pager calls the loader set up in viewDidLoad, the reply passes through a ticket into dataArr_,
 * and a table reload fills recycled cells from that vector. Row heights are measured by filling a
 * cell with the same setCellWithData, so filling and layout have to stay in step. A tap runs from
 * the cell's button through its stroll block to openOffer. The table and pager must exist before
 * refreshData runs.
 */
#include "browse/mall/RKRealityShopViewController.h"

#include "api/RKDataHelper.h"
#include "browse/mall/RKMallFillView.h"
#include "browse/mall/RKMallTexts.h"
#include "browse/mall/RKOfferViews.h"
#include "model/browse/RKUserRealityShopModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/DLNLabel.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

namespace {

constexpr double kOfferCellMargin = 12;
constexpr double kOfferIconSize = 40;
constexpr double kOfferPictureGap = 6;

}  // namespace

RKRealityShopCell::RKRealityShopCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  shopIconImg_ = RKOfferViews::picture();
  shopIconImg_->setFrame({0, 0, kOfferIconSize, kOfferIconSize});
  // A radius of 20 on a 40 by 40 square makes the icon round.
  shopIconImg_->setCornerRadius(kOfferIconSize / 2);
  shopNameLab_ = RKOfferViews::label(15, "#333333");
  shopAddressLab_ = RKOfferViews::label(12, "#999999");
  titleLab_ = RKOfferViews::wrappingLabel(15, "#333333");
  privilegeView_ = std::make_shared<ui::View>();
  privilegeLab_ = RKOfferViews::label(12, "#e3383e");
  privilegeView_->addSubview(privilegeLab_);
  moneyLab_ = RKOfferViews::label(17, "#e3383e");
  moneyLab_->setFont(ui::Font::boldSystemFontOfSize(17));
  for (int i = 0; i < 3; ++i) imageViewArr_.push_back(RKOfferViews::picture());
  strollBtn_ = std::make_shared<ui::Button>();
  strollBtn_->setTitle("去逛逛");
  strollBtn_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  strollBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  strollBtn_->setBorderWidth(1);
  strollBtn_->setBorderColor(HexString::colorWithHexString("#e3383e"));
  strollBtn_->setCornerRadius(4);
  // The cell owns the button, so the action captures a raw this; a shared pointer to the cell
  // stored here would form an ownership cycle.
  strollBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickStrollBtn(); });
  // The element type is spelled out because the views have different pointer types, and a bare
  // braced list of them would not compile in this loop.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           shopIconImg_, shopNameLab_, shopAddressLab_, titleLab_, privilegeView_, moneyLab_, strollBtn_}) {
    contentView()->addSubview(v);
  }
  for (const auto& picture : imageViewArr_) contentView()->addSubview(picture);
}

// Stacks the parts downwards with a running y, so each step depends on the heights before it. For
// a cell 375 wide, a title measured at 18 and a privilege line: the title starts at 62 and takes
// 19, the privilege strip adds 8 + 17 and a gap of 8, the pictures start at 114 and are 113 high,
// and the price row runs from 237 to 267.
void RKRealityShopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double m = kOfferCellMargin;
  shopIconImg_->setFrame({m, m, kOfferIconSize, kOfferIconSize});
  const double textX = m + kOfferIconSize + 10;
  shopNameLab_->setFrame({textX, m, w - textX - m, 20});
  shopAddressLab_->setFrame({textX, m + 22, w - textX - m, 18});
  double y = m + kOfferIconSize + 10;
  const double textWidth = w - 2 * m;
  double titleHeight = titleLab_->sizeThatFits({textWidth, 0}).height + 1;
  titleLab_->setFrame({m, y, textWidth, titleHeight});
  y += titleHeight;
  privilegeView_->setFrame({m, y + privilegeViewTop_, textWidth, privilegeViewHeight_});
  privilegeLab_->setFrame({0, 0, textWidth, privilegeViewHeight_});
  y += privilegeViewTop_ + privilegeViewHeight_ + 8;
  // Three squares and two gaps fill the text width exactly. At width 375 that is (351 - 12) / 3 =
  // 113, with pictures at x 12, 131 and 250, the last ending at the right margin, 363.
  const double side = (textWidth - 2 * kOfferPictureGap) / 3;
  for (size_t i = 0; i < imageViewArr_.size(); ++i) {
    imageViewArr_[i]->setFrame({m + i * (side + kOfferPictureGap), y, side, side});
  }
  // The picture row keeps its full height even when the offer has no pictures.
  y += side + 10;
  // The 90 is the button's width of 80 plus a gap of 10.
  moneyLab_->setFrame({m, y, textWidth - 90, 30});
  strollBtn_->setFrame({w - m - 80, y, 80, 30});
}

void RKRealityShopCell::setCellWithData(const RKUserRealityShopModel& offer) {
  // A recycled cell still carries its last offer. The loop further down sets as many slots as
  // there are images, so without this reset an offer with one picture would keep the old second
  // and third.
  for (const auto& picture : imageViewArr_) {
    net::ImageCache::shared().cancel(*picture);
    picture->setImage(ui::Image());
  }
  commodityId_ = offer.id.value_or("");
  // Borrowed from the offer for the length of this call. An offer without a shop gets empty texts
  // and an empty logo address.
  const RKUserRealityShopDetailModel* shop = offer.shop.get();
  net::ImageCache::shared().setImage(shopIconImg_, shop ? shop->logo.value_or("") : "", ui::Image::named("ph_store_logo"));
  shopNameLab_->setText(shop ? shop->name.value_or("") : "");
  shopAddressLab_->setText(shop ? shop->address.value_or("") : "");
  titleLab_->setText(offer.title.value_or(""));
  // A policy text that is present but empty still shows the strip. Without one, the label
  // disappears with its hidden parent and the two measures shrink to 0.02 in total, against 25
  // when shown.
  if (offer.privilege && offer.privilege->preferentialPolicy) {
    privilegeView_->setHidden(false);
    privilegeLab_->setText(*offer.privilege->preferentialPolicy);
    privilegeViewTop_ = 8;
    privilegeViewHeight_ = 17;
  } else {
    privilegeView_->setHidden(true);
    privilegeViewTop_ = 0.01;
    privilegeViewHeight_ = 0.01;
  }
  moneyLab_->setText(RKMallTexts::yuan(offer.price));
  const std::vector<std::string>& images = offer.images;
  // Bounded by both vectors: five images fill the three slots and the rest are ignored.
  for (size_t i = 0; i < images.size() && i < imageViewArr_.size(); ++i) {
    net::ImageCache::shared().setImage(imageViewArr_[i], images[i], ui::Image::named("pic_default_commodity_order"));
  }
  // layoutSubviews reads the new title and the privilege measures, so new data needs a new layout.
  setNeedsLayout();
}

// Does nothing when no block is set or the offer came without an id.
void RKRealityShopCell::clickStrollBtn() {
  if (strollBlock_ && !commodityId_.empty()) strollBlock_(commodityId_);
}

RKRealityShopViewController::~RKRealityShopViewController() {
  // The pager is created in viewDidLoad, so it is still null if the view never loaded.
  if (pager_) pager_->detach();
}

void RKRealityShopViewController::loadView() {
  setView(std::make_shared<RKMallFillView>(ui::Rect({}, ui::Window::screenSize())));
}

void RKRealityShopViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setEstimatedRowHeight(235);
  tableView_->registerCell(RKRealityShopCell::kIdentifier, [] { return std::make_shared<RKRealityShopCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  // The controller owns the pager and the pager keeps these closures, so a strong pointer in them
  // would keep the screen alive for good. shared_from_this also requires the controller to be
  // owned by a shared_ptr already.
  std::weak_ptr<RKRealityShopViewController> weak =
      std::static_pointer_cast<RKRealityShopViewController>(shared_from_this());
  pager_ = RKPagedListController::create({}, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    RKDataHelper::shareInstance().userGetOTOCommodityWithPageNumber(
        ticket->page(), kImageSize, kImageSize,
        [weak, ticket](const std::vector<std::shared_ptr<RKUserRealityShopModel>>& offers) {
          auto self = weak.lock();
          // The screen is checked first, since the ticket writes into its dataArr_. A refused
          // ticket leaves the progress indicator and the table untouched.
          if (!self || !ticket->succeedInto(self->dataArr_, offers)) return;
          self->hideProgressHUD();
          self->tableView_->reloadData();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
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
  refreshData();
}

void RKRealityShopViewController::refreshData() {
  showProgressHUD();
  pager_->refresh();
}

int RKRealityShopViewController::numberOfSections(ui::TableView&) { return static_cast<int>(dataArr_.size()); }

int RKRealityShopViewController::numberOfRows(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> RKRealityShopViewController::cellForRow(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKRealityShopCell>(table.dequeueReusableCell(RKRealityShopCell::kIdentifier, indexPath));
  // A stale section yields the cell unfilled, and a failed cast yields null.
  if (!cell || indexPath.section >= static_cast<int>(dataArr_.size())) return cell;
  cell->setCellWithData(*dataArr_[indexPath.section]);
  std::weak_ptr<RKRealityShopViewController> weak =
      std::static_pointer_cast<RKRealityShopViewController>(shared_from_this());
  // Set on every reuse. The block is weak because the controller owns the table, which holds the
  // cells.
  cell->setStrollBlock([weak](const std::string& commodityId) {
    if (auto self = weak.lock()) self->openOffer(commodityId);
  });
  return cell;
}

std::optional<double> RKRealityShopViewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (indexPath.section >= static_cast<int>(dataArr_.size())) return 235.0;
  const auto& offer = dataArr_[indexPath.section];
  // The callback refers to an element of dataArr_, so it must not be kept until the vector
  // changes.
  return table.heightForCell(RKRealityShopCell::kIdentifier, indexPath, [&offer](ui::TableViewCell& cell) {
    if (auto* offerCell = dynamic_cast<RKRealityShopCell*>(&cell)) offerCell->setCellWithData(*offer);
  });
}

void RKRealityShopViewController::openOffer(const std::string& commodityId) {
  auto detail = ui::ScreenFactory::instantiate("RKBrowse", "RKRealityShopDetailViewController",
                                               Json{{"commodityId", commodityId}});
  // If no screen could be made, the tap has no effect.
  if (!detail) return;
  detail->setHidesBottomBarWhenPushed(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}
