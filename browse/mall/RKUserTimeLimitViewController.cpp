/*
 * A two-column grid of goods is loaded page by page, and a tap opens the chosen item. The pager
 * asks for a page through the loader built in viewDidLoad; an accepted reply either replaces
 * dataArr_ or is added to its end, and the grid reloads from it. Item count, cells and taps all
 * index that one vector. Cell size follows from the screen width and the layout's spacings, so
 * those numbers have to change together. The grid and the pager must be in place before
 * refreshData or loadMore is called.
 */
#include "browse/mall/RKUserTimeLimitViewController.h"

#include "api/RKDataHelper.h"
#include "browse/mall/RKMallFillView.h"
#include "browse/mall/RKMallTexts.h"
#include "model/browse/RKOnlineCommodityModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Window.h"
#include "shell/DLNLabel.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

namespace {

// Applies to the texts; the picture runs from edge to edge.
constexpr double kTimeLimitCellPadding = 6;

}  // namespace

RKUserTimeLimitCell::RKUserTimeLimitCell() : ui::CollectionViewCell(kIdentifier) {
  contentView()->setBackgroundColor(ui::Color::whiteColor());
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill can draw past the frame, and without clipping a tall picture would run over the
  // title.
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  titleLab_ = std::make_shared<DLNLabel>();
  titleLab_->setFont(ui::Font::systemFontOfSize(14));
  titleLab_->setTextColor(HexString::colorWithHexString("#333333"));
  titleLab_->setNumberOfLines(2);
  moneyLab_ = std::make_shared<ui::Label>();
  moneyLab_->setFont(ui::Font::boldSystemFontOfSize(14));
  moneyLab_->setTextColor(HexString::colorWithHexString("#e3383e"));
  marketPriceLab_ = std::make_shared<ui::Label>();
  marketPriceLab_->setFont(ui::Font::systemFontOfSize(11));
  marketPriceLab_->setTextColor(HexString::colorWithHexString("#aaaaaa"));
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           imageView_, titleLab_, moneyLab_, marketPriceLab_}) {
    contentView()->addSubview(v);
  }
}

// The picture is a square at the top, the two prices are placed from the bottom edge upwards, and
// the title gets what is left between them. For a cell 172.5 by about 268.2, the title starts at
// 176.5 and is about 49.7 high, ending where the first price begins, at h - 42.
void RKUserTimeLimitCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  const double p = kTimeLimitCellPadding;
  imageView_->setFrame({0, 0, w, w});
  marketPriceLab_->setFrame({p, h - 22, w - 2 * p, 16});
  moneyLab_->setFrame({p, h - 42, w - 2 * p, 20});
  // In a cell less than 46 taller than it is wide, the rest would be negative, so it is held at
  // zero.
  titleLab_->setFrame({p, w + 4, w - 2 * p, std::max(0.0, h - 42 - w - 4)});
}

// Writes all four views on each call, with an empty string for a missing title or image, so no
// text of the previous item stays in a recycled cell. No new layout is requested, because the
// frames depend on the cell's bounds and not on its content.
void RKUserTimeLimitCell::setCellWithData(const RKOnlineCommodityModel& goods) {
  net::ImageCache::shared().setImage(imageView_, goods.image.value_or(""));
  titleLab_->setText(goods.title.value_or(""));
  moneyLab_->setText(RKMallTexts::coinPlusCash(goods.ovbAmount, goods.price));
  marketPriceLab_->setText(RKMallTexts::yuan(goods.marketPrice));
}

RKUserTimeLimitViewController::RKUserTimeLimitViewController() = default;

RKUserTimeLimitViewController::~RKUserTimeLimitViewController() {
  // Null if the view was never loaded, since viewDidLoad creates the pager.
  if (pager_) pager_->detach();
}

void RKUserTimeLimitViewController::loadView() { setView(std::make_shared<RKMallFillView>(ui::Rect({}, ui::Window::screenSize()))); }

void RKUserTimeLimitViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  view()->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  ui::CollectionViewFlowLayout layout;
  layout.minimumInteritemSpacing = 10;
  layout.minimumLineSpacing = 10;
  // The left and right insets and the gap between items, 10 each, are the 30 that sizeForItem
  // takes off the screen width.
  layout.sectionInset = {10, 10, 10, 10};
  collectionView_ = std::make_shared<ui::CollectionView>(view()->bounds(), layout);
  collectionView_->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  collectionView_->registerCell(RKUserTimeLimitCell::kIdentifier, [] { return std::make_shared<RKUserTimeLimitCell>(); });
  // The identifier has to match the one that viewForSupplementaryElement dequeues with.
  collectionView_->registerSupplementaryView(ui::CollectionView::SectionFooter, "UICollectionReusableView",
                                             [] { return std::make_shared<ui::View>(); });
  collectionView_->setDataSource(selfAs<ui::CollectionViewDataSource>());
  collectionView_->setDelegate(selfAs<ui::CollectionViewDelegate>());
  view()->addSubview(collectionView_);

  RKPagedListController::Options options;
  // The pager belongs to this controller and stores the closures, so they hold it weakly to avoid
  // a cycle. A reply that arrives after the screen is gone finds a null pointer and stops.
  std::weak_ptr<RKUserTimeLimitViewController> weak =
      std::static_pointer_cast<RKUserTimeLimitViewController>(shared_from_this());
  pager_ = RKPagedListController::create(options, [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    RKDataHelper::shareInstance().userGetOnlineCommodityWithPageNumber(
        ticket->page(), kImageHeight, kImageWidth,
        [weak, ticket](const std::vector<std::shared_ptr<RKOnlineCommodityModel>>& goods) {
          auto self = weak.lock();
          // The ticket gets the number of goods in the reply and can refuse it, in which case
          // data, grid and progress indicator stay as they are.
          if (!self || !ticket->succeed(goods.size())) return;
          self->hideProgressHUD();
          // With 10 goods held and 7 arriving, a replacing ticket leaves 7 and any other leaves
          // 17. The clear has to come before the insert, and the reload after both.
          if (ticket->replaces()) self->dataArr_.clear();
          self->dataArr_.insert(self->dataArr_.end(), goods.begin(), goods.end());
          self->collectionView_->reloadData();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = weak.lock();
          // A refused failure shows no message. An accepted one keeps the goods already listed.
          if (!self || !ticket->fail()) return;
          self->hideProgressHUD();
          self->showAlertMessage(message);
        });
  });
  pager_->attach(collectionView_);
  // A pull is the screen's refresh, progress indicator first.
  pager_->setPullAction([weak] {
    if (auto self = weak.lock()) self->refreshData();
  });
  // Comes last, because refreshData uses pager_ straight away.
  refreshData();
}

void RKUserTimeLimitViewController::refreshData() {
  showProgressHUD();
  pager_->refresh();
}

// Valid once viewDidLoad has created the pager.
void RKUserTimeLimitViewController::loadMore() { pager_->loadMore(); }

int RKUserTimeLimitViewController::numberOfItems(ui::CollectionView&, int) { return static_cast<int>(dataArr_.size()); }

std::shared_ptr<ui::CollectionViewCell> RKUserTimeLimitViewController::cellForItem(ui::CollectionView& view,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKUserTimeLimitCell>(view.dequeueReusableCell(RKUserTimeLimitCell::kIdentifier, indexPath));
  // An index beyond the data gives back the dequeued cell without filling it.
  if (cell && indexPath.item() < static_cast<int>(dataArr_.size())) cell->setCellWithData(*dataArr_[indexPath.item()]);
  return cell;
}

std::shared_ptr<ui::View> RKUserTimeLimitViewController::viewForSupplementaryElement(ui::CollectionView& view,
                                                                                    const std::string& kind,
                                                                                    const ui::IndexPath& indexPath) {
  // Footers are the one kind registered here, so another kind gets no view.
  if (kind != ui::CollectionView::SectionFooter) return nullptr;
  auto footer = view.dequeueReusableSupplementaryView(kind, "UICollectionReusableView", indexPath);
  if (footer) footer->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  return footer;
}

std::optional<ui::Size> RKUserTimeLimitViewController::sizeForItem(ui::CollectionView&, const ui::IndexPath&) {
  // On a screen 375 wide this gives (375 - 30) / 2 = 172.5, and the 269 to 173 ratio makes the
  // height about 268.2. The height has to exceed the width by more than 46 for the title to get
  // any room in the cell's layout.
  const double width = (ui::Window::screenSize().width - 30) / 2;
  return ui::Size{width, width * 269 / 173};
}

// With two columns, up to two goods make a single row and get the 200 footer; a third starts a
// second row, and the footer shrinks to 0.01. The count is read afresh on each call, so the footer
// follows the data.
std::optional<ui::Size> RKUserTimeLimitViewController::referenceSizeForFooter(ui::CollectionView&, int) {
  // A short grid keeps room below it, so it can still be pulled down to refresh.
  return ui::Size{ui::Window::screenSize().width, dataArr_.size() < 3 ? 200.0 : 0.01};
}

void RKUserTimeLimitViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  // A tap whose index no longer fits the data is ignored; without this test the next line would
  // read past the end.
  if (indexPath.item() >= static_cast<int>(dataArr_.size())) return;
  const auto& goods = dataArr_[indexPath.item()];
  auto detail = ui::ScreenFactory::instantiate(
      "RKBrowse", "RKGoodsDetailController",
      Json{{"commodityId", goods->id.value_or("")}, {"isPreview", false}, {"isFromShopList", false}});
  // Nothing is pushed when the factory returns no screen.
  if (!detail) return;
  detail->setHidesBottomBarWhenPushed(true);
  // The grid is a child of the mall, whose stack this is.
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}
