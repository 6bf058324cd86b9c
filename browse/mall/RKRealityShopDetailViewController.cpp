/*
 * Shows one in-shop offer in two rows, the shop with its terms and the description with pictures,
 * above a button that orders it. viewDidLoad builds the views and fetches the offer; the reply
 * fills shopDetailModel_, from which both rows are drawn and measured. The button creates an order
 * and, when the reply names one, opens its bill. shopDetailModel_ and ordering_ together decide
 * whether the button is enabled, so updatePayButton follows a change of either.
 */
#include "browse/mall/RKRealityShopDetailViewController.h"

#include "api/RKDataHelper.h"
#include "browse/RKOrderReply.h"
#include "browse/mall/RKOfferViews.h"
#include "model/browse/RKUserRealityShopModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "shell/DLNLabel.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

#include <cstdlib>

namespace {

constexpr double kOfferDetailMargin = 15;
constexpr double kOfferDetailLogo = 60;
// Used for the button and for the room the table leaves it, so the two meet without a gap.
constexpr double kOfferPayButtonHeight = 48;

}  // namespace

RKRealityShopDetailTopCell::RKRealityShopDetailTopCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  shopIconImageView_ = RKOfferViews::picture();
  shopIconImageView_->setFrame({0, 0, kOfferDetailLogo, kOfferDetailLogo});
  // Half the side turns the square into a circle: 60 gives a radius of 30. A change of size must
  // go through kOfferDetailLogo to keep it round.
  shopIconImageView_->setCornerRadius(kOfferDetailLogo / 2);
  shopNameLab_ = RKOfferViews::label(16, "#333333");
  shopAddress_ = RKOfferViews::label(13, "#999999");
  shopPhoneLab_ = RKOfferViews::label(13, "#999999");
  titleLab_ = RKOfferViews::wrappingLabel(16, "#333333");
  timeLab_ = RKOfferViews::label(13, "#666666");
  limitLab_ = RKOfferViews::label(13, "#666666");
  // The label sits inside this view, so hiding the view takes the label with it.
  privilegeView_ = std::make_shared<ui::View>();
  privilegeLab_ = RKOfferViews::label(13, "#e3383e");
  privilegeView_->addSubview(privilegeLab_);
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           shopIconImageView_, shopNameLab_, shopAddress_, shopPhoneLab_, titleLab_, timeLab_, limitLab_,
           privilegeView_}) {
    contentView()->addSubview(v);
  }
}

// At width 375 the shop's lines start at x = 15 + 60 + 12 = 87 and are 273 wide; their heights 22
// + 19 + 19 add up to the logo's 60. With a title measured at 40, the title starts at 90, the date
// and limit at 90 + 41 + 8 = 139, and the privilege line at 167.
void RKRealityShopDetailTopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double m = kOfferDetailMargin;
  shopIconImageView_->setFrame({m, m, kOfferDetailLogo, kOfferDetailLogo});
  const double x = m + kOfferDetailLogo + 12;
  shopNameLab_->setFrame({x, m, w - x - m, 22});
  shopAddress_->setFrame({x, m + 22, w - x - m, 19});
  shopPhoneLab_->setFrame({x, m + 41, w - x - m, 19});
  double y = m + kOfferDetailLogo + 15;
  const double textWidth = w - 2 * m;
  const double titleHeight = titleLab_->sizeThatFits({textWidth, 0}).height + 1;
  titleLab_->setFrame({m, y, textWidth, titleHeight});
  y += titleHeight + 8;
  timeLab_->setFrame({m, y, textWidth / 2, 20});
  limitLab_->setFrame({m + textWidth / 2, y, textWidth / 2, 20});
  y += 28;
  privilegeView_->setFrame({m, y, textWidth, 20});
  privilegeLab_->setFrame({0, 0, textWidth, 20});
  if (!privilegeView_->isHidden()) y += 28;
  // The cell's height is the lowest shown subview plus this margin.
  timeLab_->setNeedsDisplay();
  (void)y;
}

// Sets every line on each call, with blanks for what is missing, so a reused cell keeps no text
// from before. A null offer or one without a shop is allowed.
void RKRealityShopDetailTopCell::setCellWithData(const RKUserRealityShopModel* offer) {
  const RKUserRealityShopDetailModel* shop = offer ? offer->shop.get() : nullptr;
  net::ImageCache::shared().setImage(shopIconImageView_, shop ? shop->logo.value_or("") : "",
                                     ui::Image::named("ph_store_logo"));
  shopNameLab_->setText(shop ? shop->name.value_or("") : "");
  shopAddress_->setText(shop ? shop->address.value_or("") : "");
  shopPhoneLab_->setText(shop ? shop->phoneNo.value_or("") : "");
  titleLab_->setText(offer ? offer->title.value_or("") : "");
  // An offer without an end date or a stock leaves those lines empty rather than half-filled.
  if (offer && offer->promotionEndDate && !offer->promotionEndDate->empty()) {
    // The end date arrives as text in milliseconds and the formatter is given seconds:
    // "1500000000000" becomes 1500000000.
    double milliseconds = std::strtod(offer->promotionEndDate->c_str(), nullptr);
    timeLab_->setText("截止" + Format::formatTimeStamp(milliseconds / 1000, "yyyy-MM-dd"));
  } else {
    timeLab_->setText("");
  }
  // A stock of "3" reads "限购3件".
  limitLab_->setText(offer && offer->stock ? "限购" + *offer->stock + "件" : "");
  if (offer && offer->privilege && offer->privilege->preferentialPolicy) {
    // Shown again explicitly, because an earlier filling of the same cell may have hidden it.
    privilegeView_->setHidden(false);
    privilegeLab_->setText(*offer->privilege->preferentialPolicy);
  } else {
    // Hidden rather than blanked, so that the empty line does not count towards the cell's height.
    privilegeView_->setHidden(true);
  }
  setNeedsLayout();
}

RKRealityShopDetailBottomCell::RKRealityShopDetailBottomCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  detailLab_ = RKOfferViews::wrappingLabel(14, "#666666");
  contentView()->addSubview(detailLab_);
  // Fixes the number of picture places at three; layoutSubviews and setCellWithData both go by the
  // size of imageViewArr_.
  for (int i = 0; i < 3; ++i) {
    imageViewArr_.push_back(RKOfferViews::picture());
    contentView()->addSubview(imageViewArr_.back());
  }
}

// Places the pictures under the measured text, 0.6 times as high as wide. At width 375 they are
// 345 by 207; with a text measured at 40 the first starts at 15 + 41 + 10 = 66 and the next at 66
// + 207 + 10 = 283. The three places take this room whatever number of pictures the offer has.
void RKRealityShopDetailBottomCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double m = kOfferDetailMargin;
  const double textWidth = w - 2 * m;
  const double textHeight = detailLab_->sizeThatFits({textWidth, 0}).height + 1;
  detailLab_->setFrame({m, m, textWidth, textHeight});
  double y = m + textHeight + 10;
  const double pictureHeight = textWidth * 0.6;
  for (const auto& picture : imageViewArr_) {
    picture->setFrame({m, y, textWidth, pictureHeight});
    y += pictureHeight + 10;
  }
}

void RKRealityShopDetailBottomCell::setCellWithData(const RKUserRealityShopModel* offer) {
  detailLab_->setText(offer ? offer->descp.value_or("") : "");
  if (!offer) return;
  // Bounded by both lists: with five pictures the loop ends after the third place, with one after
  // the first.
  for (size_t i = 0; i < offer->images.size() && i < imageViewArr_.size(); ++i) {
    net::ImageCache::shared().setImage(imageViewArr_[i], offer->images[i], ui::Image::named("pic_default_commodity_order"));
  }
  setNeedsLayout();
}

// Builds the table and the button first and loads last, because the reply uses both without
// checking that they exist.
void RKRealityShopDetailViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  // With a view 667 high the table starts at 64 and is 667 - 64 - 48 = 555 high, ending at 619,
  // where the button begins.
  const ui::Rect bounds = root->bounds();
  // Below the bar, which the screen does not extend under.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 64, bounds.width(), bounds.height() - 64 - kOfferPayButtonHeight), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->registerCell(RKRealityShopDetailTopCell::kIdentifier,
                           [] { return std::make_shared<RKRealityShopDetailTopCell>(); });
  tableView_->registerCell(RKRealityShopDetailBottomCell::kIdentifier,
                           [] { return std::make_shared<RKRealityShopDetailBottomCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  payBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
      ui::Rect(0, bounds.height() - kOfferPayButtonHeight, bounds.width(), kOfferPayButtonHeight));
  payBtn_->setTitle("立即买单");
  payBtn_->setTitleColor(ui::Color::whiteColor());
  payBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  payBtn_->setCornerRadius(4);
  // Holds a bare this, so the button must not be tapped after the controller is gone.
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPayBtn(); });
  root->addSubview(payBtn_);
  // No offer is there yet, so this disables the button until loadOffer succeeds.
  updatePayButton();
  loadOffer();
}

// Needs payBtn_, so it may be called from viewDidLoad onwards and not before.
void RKRealityShopDetailViewController::updatePayButton() {
  // An order needs the offer it is for, and one tap makes one order.
  payBtn_->setEnabled(shopDetailModel_ != nullptr && !ordering_);
}

// Fetches the offer by commodityId_, which must be set before the view loads. The callbacks hold
// the controller weakly, so closing the screen drops the reply.
void RKRealityShopDetailViewController::loadOffer() {
  showProgressHUD();
  std::weak_ptr<RKRealityShopDetailViewController> weak =
      std::static_pointer_cast<RKRealityShopDetailViewController>(shared_from_this());
  RKDataHelper::shareInstance().userGetOTOCommodityDetailWithId(
      commodityId_, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // Stored before the table reloads and the button updates, as both read it.
        self->shopDetailModel_ = foundation::Record::fromJson<RKUserRealityShopModel>(data);
        self->tableView_->reloadData();
        self->updatePayButton();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // The offer stays null after a failure, so the rows remain blank and the pay button
        // disabled.
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

// Before the offer arrives the cells are filled from null and come out blank. A cell of another
// class is returned as null.
std::shared_ptr<ui::TableViewCell> RKRealityShopDetailViewController::cellForRow(ui::TableView& table,
                                                                                 const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<RKRealityShopDetailTopCell>(
        table.dequeueReusableCell(RKRealityShopDetailTopCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithData(shopDetailModel_.get());
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKRealityShopDetailBottomCell>(
      table.dequeueReusableCell(RKRealityShopDetailBottomCell::kIdentifier, indexPath));
  if (cell) cell->setCellWithData(shopDetailModel_.get());
  return cell;
}

// Measures by filling a cell with the same setCellWithData that cellForRow calls, so a row's
// height follows its real content, including a hidden privilege line. The lambdas borrow the
// offer, which shopDetailModel_ owns.
std::optional<double> RKRealityShopDetailViewController::heightForRow(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
  const RKUserRealityShopModel* offer = shopDetailModel_.get();
  if (indexPath.row == 0) {
    return table.heightForCell(RKRealityShopDetailTopCell::kIdentifier, [offer](ui::TableViewCell& cell) {
      if (auto* top = dynamic_cast<RKRealityShopDetailTopCell*>(&cell)) top->setCellWithData(offer);
    });
  }
  return table.heightForCell(RKRealityShopDetailBottomCell::kIdentifier, [offer](ui::TableViewCell& cell) {
    if (auto* bottom = dynamic_cast<RKRealityShopDetailBottomCell*>(&cell)) bottom->setCellWithData(offer);
  });
}

// Creates the order and moves on to its bill. The first check repeats the button's condition, so a
// second call while one request runs makes no second order.
void RKRealityShopDetailViewController::clickPayBtn() {
  if (!shopDetailModel_ || ordering_) return;
  // Set before the request goes out and cleared in both replies; a path that left it true would
  // keep the button disabled for good.
  ordering_ = true;
  updatePayButton();
  showProgressHUD();
  const RKUserRealityShopModel& offer = *shopDetailModel_;
  // An offer without a shop is still ordered, with no shop id.
  std::optional<std::string> shopId = offer.shop ? offer.shop->id : std::nullopt;
  std::weak_ptr<RKRealityShopDetailViewController> weak =
      std::static_pointer_cast<RKRealityShopDetailViewController>(shared_from_this());
  RKDataHelper::shareInstance().userCreatOrderWithAdvertisingID(
      offer.id, offer.descp, shopId, offer.title,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // Cleared after success too, so a user who comes back from the bill can order again.
        self->ordering_ = false;
        self->updatePayButton();
        // A bill without its order cannot be paid: a reply that names none made no order.
        auto orderId = RKOrderReply::createdOrderId(data);
        if (!orderId) {
          self->showAlertMessage(std::string(RKOrderReply::kFailedMessage));
          return;
        }
        auto bill = ui::ScreenFactory::instantiate("RKPayment", "RKPayTheBillViewController", Json{{"orderId", *orderId}});
        // If the bill screen cannot be made, or there is no navigation controller to push it, the
        // user stays here although the order exists.
        if (!bill) return;
        bill->setHidesBottomBarWhenPushed(true);
        if (auto* navigation = self->navigationController()) navigation->pushViewController(bill, true);
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // Nothing was confirmed, so the button opens again before the reason is shown.
        self->ordering_ = false;
        self->updatePayButton();
        self->showAlertMessage(message);
      });
}
