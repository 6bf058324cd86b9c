/*
 * Shows one goods item as a three-row table above a bottom button, in one of two modes that share
 * the cells and the layout. With setPreview, called before the view loads, the rows read
 * releaseData_, shopInfo_ and imageArr_, and the button uploads the pictures, then posts the
 * record. Otherwise viewDidLoad fetches detailData_ by commodityId_, the table reloads when it
 * arrives, and the button opens the payment screen. Requests hold the controller weakly, so a
 * reply after it is gone does nothing. updateBottomButton has to follow a change of detailData_ or
 * publishing_, from which it derives the button's state.
 */
#include "browse/mall/RKGoodsDetailController.h"

#include "api/RKDataHelper.h"
#include "browse/mall/RKMallTexts.h"
#include "browse/mall/RKOfferViews.h"
#include "model/browse/RKOnlineCommodityModel.h"
#include "model/merchant/RKGoodsReleaseModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/DLNLabel.h"
#include "shell/RKSlotUpload.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

namespace {

constexpr double kGoodsCellMargin = 15;

// Gives both the side of the square carousel and the height of its row, so the two stay in step.
double goodsScreenWidth() { return ui::Window::screenSize().width; }

}  // namespace

// ---- cells ----

RKGoodDetailCell::RKGoodDetailCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = RKOfferViews::wrappingLabel(17, "#333333");
  previewPriceLab_ = RKOfferViews::label(18, "#e3383e");
  previewPriceLab_->setFont(ui::Font::boldSystemFontOfSize(18));
  marketPriceLab_ = RKOfferViews::label(13, "#aaaaaa");
  expressPriceLab_ = RKOfferViews::label(13, "#999999");
  stockLab_ = RKOfferViews::label(13, "#999999");
  stockLab_->setTextAlignment(ui::TextAlignment::Right);
  detailView_ = std::make_shared<ui::View>();
  // The list type is spelled out because the members are pointers to different view classes, from
  // which a bare braced list could not deduce one type.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           titleLab_, previewPriceLab_, marketPriceLab_, expressPriceLab_, stockLab_, detailView_}) {
    contentView()->addSubview(v);
  }
}

// Stacks the lines downwards from the measured title. At width 375 the text is 345 wide; a title
// measured at 40 takes 41, so the prices start at 15 + 41 + 8 = 64 and the fee and stock line at
// 94.
void RKGoodDetailCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double m = kGoodsCellMargin;
  const double textWidth = w - 2 * m;
  const double titleHeight = titleLab_->sizeThatFits({textWidth, 0}).height + 1;
  titleLab_->setFrame({m, m, textWidth, titleHeight});
  double y = m + titleHeight + 8;
  previewPriceLab_->setFrame({m, y, textWidth * 0.6, 24});
  marketPriceLab_->setFrame({m + textWidth * 0.6, y + 4, textWidth * 0.4, 20});
  y += 30;
  expressPriceLab_->setFrame({m, y, textWidth / 2, 20});
  stockLab_->setFrame({m + textWidth / 2, y, textWidth / 2, 20});
  // Zero height at the bottom edge of the fee and stock line (114 in the example above), so it
  // takes no room below that line.
  detailView_->setFrame({0, y + 20, w, 0});
}

// Shows the two views that setCellWithPreviewData hides, so a cell that served the other mode is
// put right.
void RKGoodDetailCell::setCellWithDetailData(const RKOnlineCommodityModel* goods) {
  detailView_->setHidden(false);
  expressPriceLab_->setHidden(false);
  titleLab_->setText(goods ? goods->title.value_or("") : "");
  // Goods that have not arrived give blank labels. Passing absent values to RKMallTexts instead
  // would show "￥0.00" as if it were a price.
  if (!goods) {
    for (const auto& label : {previewPriceLab_, marketPriceLab_, expressPriceLab_, stockLab_}) label->setText("");
    return;
  }
  previewPriceLab_->setText(RKMallTexts::coinPlusCash(goods->ovbAmount, goods->price));
  marketPriceLab_->setText(RKMallTexts::yuan(goods->marketPrice));
  expressPriceLab_->setText(RKMallTexts::expressFee(goods->expressPrice));
  stockLab_->setText(RKMallTexts::stockLeft(goods->stock));
  setNeedsLayout();
}

// Puts the advised price where fetched goods show coins plus cash, and hides the delivery fee.
// Null goods are formatted as absent values here, so the price reads "￥0.00".
void RKGoodDetailCell::setCellWithPreviewData(const RKGoodsReleaseModel* goods, const std::string&) {
  detailView_->setHidden(true);
  expressPriceLab_->setHidden(true);
  titleLab_->setText(goods ? goods->title.value_or("") : "");
  previewPriceLab_->setText(RKMallTexts::yuan(goods ? goods->advicePrice : std::nullopt));
  marketPriceLab_->setText(RKMallTexts::yuan(goods ? goods->marketPrice : std::nullopt));
  stockLab_->setText(RKMallTexts::stockLeft(goods ? goods->stock : std::nullopt));
  setNeedsLayout();
}

RKGoodsDescpCell::RKGoodsDescpCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  descpTitleLab_ = RKOfferViews::label(15, "#333333");
  descpTitleLab_->setText("宝贝详情");
  detailLab_ = RKOfferViews::wrappingLabel(14, "#666666");
  shopNameLab_ = RKOfferViews::label(14, "#333333");
  phoneBtn_ = std::make_shared<ui::Button>();
  phoneBtn_->setTitle("联系商家");
  phoneBtn_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  phoneBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  phoneBtn_->setBorderWidth(1);
  phoneBtn_->setBorderColor(HexString::colorWithHexString("#e3383e"));
  phoneBtn_->setCornerRadius(4);
  // Captures a bare this, as no shared pointer to the cell can be had inside its constructor; the
  // handler must not run once the cell is gone.
  phoneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPhoneBtn(); });
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{descpTitleLab_, detailLab_, shopNameLab_, phoneBtn_}) {
    contentView()->addSubview(v);
  }
}

// The shop line follows the measured description. At width 375 with a text measured at 60, it
// starts at 15 + 28 + 61 + 12 = 116; the name ends at 260 and the button starts at 270, leaving a
// gap of 10.
void RKGoodsDescpCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double m = kGoodsCellMargin;
  const double textWidth = w - 2 * m;
  descpTitleLab_->setFrame({m, m, textWidth, 20});
  const double textHeight = detailLab_->sizeThatFits({textWidth, 0}).height + 1;
  detailLab_->setFrame({m, m + 28, textWidth, textHeight});
  const double y = m + 28 + textHeight + 12;
  shopNameLab_->setFrame({m, y, textWidth - 100, 30});
  phoneBtn_->setFrame({w - m - 90, y, 90, 30});
}

// Asks for a new layout because the length of the description decides where the shop's name and
// the button sit.
void RKGoodsDescpCell::setCell(const std::string& descp, const std::string& shopName) {
  detailLab_->setText(descp);
  shopNameLab_->setText(shopName);
  setNeedsLayout();
}

// Does nothing until a block has been set, which fillDescp does each time it fills the cell.
void RKGoodsDescpCell::clickPhoneBtn() {
  if (phoneBlock_) phoneBlock_();
}

// ---- screen ----

RKGoodsDetailController::~RKGoodsDetailController() = default;

// Has to run before viewDidLoad, which reads isPreview_ to choose the button's title and what to
// load. Clearing isFromShopList_ keeps the publish button visible at its full height.
void RKGoodsDetailController::setPreview(std::shared_ptr<RKGoodsReleaseModel> releaseData,
                                         std::shared_ptr<RKManagerStoreModel> shopInfo,
                                         std::vector<ui::Image> imageArr) {
  isPreview_ = true;
  isFromShopList_ = false;
  releaseData_ = std::move(releaseData);
  shopInfo_ = std::move(shopInfo);
  imageArr_ = std::move(imageArr);
  // One empty key per picture, so that key i belongs to picture i. The count comes from the member
  // because the parameter has already been moved from.
  imageKeys_.assign(imageArr_.size(), std::string());
}

// Builds the table and the button before starting a request, because the replies touch both
// without creating them.
void RKGoodsDetailController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setBackBarButtonWithImage("ic_topbar_back_normal", 2);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  const ui::Rect bounds = root->bounds();
  // The table gets what the button leaves: with a view 667 high, 619 above the button, or 666.99
  // when the screen comes from the shop list and the button is hidden.
  bottomBtnHeight_ = isFromShopList_ ? 0.01 : kBottomButtonHeight;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - bottomBtnHeight_),
                                               ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->registerCell(RKGoodsDetailTopCell::kIdentifier, [] { return std::make_shared<RKGoodsDetailTopCell>(); });
  tableView_->registerCell(RKGoodDetailCell::kIdentifier, [] { return std::make_shared<RKGoodDetailCell>(); });
  tableView_->registerCell(RKGoodsDescpCell::kIdentifier, [] { return std::make_shared<RKGoodsDescpCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  bottomBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
      ui::Rect(0, bounds.height() - bottomBtnHeight_, bounds.width(), bottomBtnHeight_));
  bottomBtn_->setTitle(isPreview_ ? "发布宝贝" : "立即享福利");
  bottomBtn_->setTitleColor(ui::Color::whiteColor());
  bottomBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  bottomBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  bottomBtn_->setHidden(isFromShopList_);
  bottomBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickBottomBtn(); });
  root->addSubview(bottomBtn_);

  // A preview already has its goods from setPreview and needs the upload token; the other mode has
  // an id and must fetch the goods.
  if (isPreview_) {
    loadQNToken();
  } else {
    loadGoods();
  }
  // Sets the starting state: a preview can be published at once, while an order waits until
  // loadGoods has stored the goods.
  updateBottomButton();
}

// The bar is clear while this screen shows; viewWillDisappear colours it again on the way out, so
// the two must be changed together.
void RKGoodsDetailController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  setNavigationBarColor(ui::Color::clearColor());
}

void RKGoodsDetailController::viewWillDisappear(bool animated) {
  setNavigationBarColor(HexString::colorWithHexString("#e3383e"));
  RKBaseController::viewWillDisappear(animated);
}

// Recomputes the state from the members instead of being told it, so callers change detailData_ or
// publishing_ first and call this afterwards. It may run before viewDidLoad, when there is no
// button yet.
void RKGoodsDetailController::updateBottomButton() {
  // Ordering needs the goods' id, which only the loaded goods give.
  if (bottomBtn_) bottomBtn_->setEnabled(isPreview_ ? !publishing_ : detailData_ != nullptr);
}

// Fetches the goods by commodityId_, which must be set before the view loads.
void RKGoodsDetailController::loadGoods() {
  showProgressHUD();
  // shared_from_this needs the controller to be owned by a shared_ptr already; the weak copy lets
  // it be destroyed while the request runs.
  std::weak_ptr<RKGoodsDetailController> weak = std::static_pointer_cast<RKGoodsDetailController>(shared_from_this());
  RKDataHelper::shareInstance().userGetOnlineCommodityDetailWithId(
      commodityId_, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        // Stored before reloadData, because the cells, their heights and the carousel all read
        // detailData_.
        self->detailData_ = foundation::Record::fromJson<RKOnlineCommodityModel>(data);
        self->tableView_->reloadData();
        self->hideProgressHUD();
        self->updateBottomButton();
      },
      [weak](const std::optional<std::string>&) {
        // After a failure detailData_ stays null, so the rows remain blank and the order button
        // disabled.
        if (auto self = weak.lock()) self->hideProgressHUD();
      });
}

// Runs `then`, if given, after success and failure alike, provided the controller still exists. A
// failure leaves the earlier QNToken_ in place, while a success without a token stores an empty
// one.
void RKGoodsDetailController::loadQNToken(std::function<void()> then) {
  std::weak_ptr<RKGoodsDetailController> weak = std::static_pointer_cast<RKGoodsDetailController>(shared_from_this());
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [weak, then](const std::optional<std::string>& token) {
        auto self = weak.lock();
        if (!self) return;
        self->QNToken_ = token.value_or("");
        if (then) then();
      },
      [weak, then](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (self && then) then();
      });
}

// Row 0 hosts the carousel, row 1 the prices, and whatever is left the description. A cell of an
// unexpected type fails its cast and is returned as null.
std::shared_ptr<ui::TableViewCell> RKGoodsDetailController::cellForRow(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) {
    auto cell = table.dequeueReusableCell(RKGoodsDetailTopCell::kIdentifier, indexPath);
    // One carousel is made on first use and kept for the life of the screen, rather than one for
    // each cell.
    if (!autoScrollView_) {
      const double w = goodsScreenWidth();
      autoScrollView_ = RKAutoScrollView::create({0, 0, w, w});
      autoScrollView_->setTag(10000);
      autoScrollView_->setShouldAutoScroll(false);
      autoScrollView_->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
    }
    // The table may hand out a different cell than last time, so the carousel moves to the one
    // about to be shown; if it is already there, it is left alone.
    if (cell && autoScrollView_->superview() != cell->contentView().get()) {
      autoScrollView_->removeFromSuperview();
      cell->contentView()->addSubview(autoScrollView_);
    }
    autoScrollView_->setAutoScrollDelegate(selfAs<RKAutoScrollViewDelegate>());
    autoScrollView_->setAutoScrollDataSource(selfAs<RKAutoScrollViewDatasource>());
    // Reloading here is what brings in the fetched pictures: loadGoods reloads the table, which
    // asks for row 0 again.
    autoScrollView_->reloadData();
    return cell;
  }
  if (indexPath.row == 1) {
    auto cell = std::dynamic_pointer_cast<RKGoodDetailCell>(table.dequeueReusableCell(RKGoodDetailCell::kIdentifier, indexPath));
    if (!cell) return cell;
    if (isPreview_) {
      cell->setCellWithPreviewData(releaseData_.get(), shopInfo_ ? shopInfo_->preferentialPolicy.value_or("") : "");
    } else {
      cell->setCellWithDetailData(detailData_.get());
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKGoodsDescpCell>(table.dequeueReusableCell(RKGoodsDescpCell::kIdentifier, indexPath));
  if (cell) fillDescp(*cell);
  return cell;
}

// Used by cellForRow to show the row and by heightForRow to measure it, so both work from the same
// texts. A missing record or shop gives empty texts.
void RKGoodsDetailController::fillDescp(RKGoodsDescpCell& cell) {
  std::string phoneNo;
  if (isPreview_) {
    cell.setCell(releaseData_ ? releaseData_->descp.value_or("") : "", shopInfo_ ? shopInfo_->name.value_or("") : "");
    phoneNo = shopInfo_ ? shopInfo_->phoneNo.value_or("") : "";
  } else {
    const RKOnlineCommodityShopDetailModel* shop = detailData_ ? detailData_->shop.get() : nullptr;
    cell.setCell(detailData_ ? detailData_->descp.value_or("") : "", shop ? shop->name.value_or("") : "");
    phoneNo = shop ? shop->phoneNo.value_or("") : "";
  }
  std::weak_ptr<RKGoodsDetailController> weak = std::static_pointer_cast<RKGoodsDetailController>(shared_from_this());
  // The block copies the number, so it keeps the one shown at this filling. It holds the
  // controller weakly, since a strong pointer stored in a cell of the controller's own table could
  // keep both alive.
  cell.setPhoneBlock([weak, phoneNo] {
    if (auto self = weak.lock()) self->dial(phoneNo);
  });
}

// A missing number arrives as an empty text; whether it can be dialled is left to call, whose
// false result brings up the alert.
void RKGoodsDetailController::dial(const std::string& phoneNo) {
  // The platform's dialler, which asks the user first: no page loads per tap.
  if (!sdk::SystemActions::shared().call(phoneNo)) showAlertMessage(std::string("商家暂无可拨打的电话"));
}

// Measures the two text rows by filling a cell with the same setters cellForRow uses. A change to
// what one of them fills in has to be made in the other, or the row's height will not match its
// content.
std::optional<double> RKGoodsDetailController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  // One point more than the square carousel: at a screen width of 375 the row is 376 high.
  if (indexPath.row == 0) return goodsScreenWidth() + 1;
  if (indexPath.row == 1) {
    return table.heightForCell(RKGoodDetailCell::kIdentifier, indexPath, [this](ui::TableViewCell& cell) {
      // The reference cast throws std::bad_cast for another class, so the identifier must stay
      // registered with RKGoodDetailCell.
      auto& detail = dynamic_cast<RKGoodDetailCell&>(cell);
      if (isPreview_) {
        detail.setCellWithPreviewData(releaseData_.get(), "");
      } else {
        detail.setCellWithDetailData(detailData_.get());
      }
    });
  }
  return table.heightForCell(RKGoodsDescpCell::kIdentifier, indexPath,
                             [this](ui::TableViewCell& cell) { fillDescp(dynamic_cast<RKGoodsDescpCell&>(cell)); });
}

// Counts the same list imageAtIndex reads, which is empty until the goods have loaded.
std::size_t RKGoodsDetailController::numberOfImageInScrollView(RKAutoScrollView&) {
  if (isPreview_) return imageArr_.size();
  return detailData_ ? detailData_->images.size() : 0;
}

// Preview pictures are in memory and set directly; fetched goods carry picture addresses that go
// through the image cache. An index past the end leaves the view as it was.
void RKGoodsDetailController::imageAtIndex(RKAutoScrollView&, std::size_t index, ui::ImageView& imageView) {
  if (isPreview_) {
    if (index < imageArr_.size()) imageView.setImage(imageArr_[index]);
    return;
  }
  if (!detailData_ || index >= detailData_->images.size()) return;
  auto target = std::static_pointer_cast<ui::ImageView>(imageView.shared_from_this());
  std::weak_ptr<ui::ImageView> weakView = target;
  net::ImageCache::shared().setImage(target, detailData_->images[index], ui::Image::named("pic_default_commodity_order"),
                                     [weakView](const ui::Image& image, bool fromNetwork) {
                                       auto view = weakView.lock();
                                       // Fades in only a picture that came over the network; one
                                       // from the cache appears at once, and a null image leaves
                                       // the view's alpha alone.
                                       if (!view || image.isNull() || !fromNetwork) return;
                                       view->setAlpha(0);
                                       ui::View::animate(0.4, [weakView] {
                                         if (auto v = weakView.lock()) v->setAlpha(1);
                                       });
                                     });
}

// Publishes in a preview, otherwise opens the payment screen for the loaded goods. Being public,
// it checks for the goods itself and does not rely on the button being disabled.
void RKGoodsDetailController::clickBottomBtn() {
  if (isPreview_) {
    publish();
    return;
  }
  if (!detailData_) return;
  auto pay = ui::ScreenFactory::instantiate("RKPayment", "RKTimeLimitPayViewController",
                                            Json{{"adId", detailData_->id.value_or("")}});
  if (!pay) return;
  pay->setHidesBottomBarWhenPushed(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(pay, true);
}

// First step of publishing: uploads the pictures, then hands over to uploadOnlineCommodityData.
// publishing_ blocks a second run meanwhile, and the progress display stays up across both steps.
void RKGoodsDetailController::publish() {
  if (publishing_ || !releaseData_) return;
  publishing_ = true;
  updateBottomButton();
  showProgressHUD();
  std::weak_ptr<RKGoodsDetailController> weak = std::static_pointer_cast<RKGoodsDetailController>(shared_from_this());
  // The upload works on this controller's own imageKeys_ and QNToken_ through pointers, so neither
  // address outlives the controller, and imageKeys_ must not be resized while it runs.
  RKSlotUpload::uploadAllSlots(weak, &imageKeys_, imageArr_, kJpegQuality, &QNToken_, [weak](bool allUploaded) {
    auto self = weak.lock();
    if (!self) return;
    if (allUploaded) {
      self->uploadOnlineCommodityData();
      return;
    }
    self->hideProgressHUD();
    self->showAlertMessage(std::string(kPublishFailed));
    // Allows another try. The keys gathered so far stay in imageKeys_, as nothing here clears
    // them.
    self->publishing_ = false;
    self->updateBottomButton();
  });
}

// Second step, reached once all pictures are uploaded. releaseData_ is used without a check
// because publish has made sure it is there.
void RKGoodsDetailController::uploadOnlineCommodityData() {
  // Must come before toDictionary, so that the posted record carries the picture keys, in slot
  // order.
  releaseData_->images = imageKeys_;
  std::weak_ptr<RKGoodsDetailController> weak = std::static_pointer_cast<RKGoodsDetailController>(shared_from_this());
  RKDataHelper::shareInstance().shopPostOnlineCommodityWithData(
      releaseData_->toDictionary(),
      [weak](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // publishing_ stays true after success, which keeps the button disabled so the same goods
        // are not posted twice from this screen.
        RKSlotUpload::announcePublished(self, std::string(kPublished));
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
        // The server refused the record or was not reached, so the button opens again for another
        // attempt.
        self->publishing_ = false;
        self->updateBottomButton();
      });
}
