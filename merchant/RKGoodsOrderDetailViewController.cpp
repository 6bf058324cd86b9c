#include "merchant/RKGoodsOrderDetailViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKGoodsSendOutViewController.h"
#include "merchant/RKShopGoodsOrderDetailCells.h"
#include "merchant/RKShopOrderTexts.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

void RKGoodsOrderDetailViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 0, 0), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  using namespace std;
  tableView_->registerCell(RKShopGoodsOrderDetailTopCell::kIdentifier,
                           [] { return make_shared<RKShopGoodsOrderDetailTopCell>(); });
  tableView_->registerCell(RKShopGoodsOrderDetailAddressCell::kIdentifier,
                           [] { return make_shared<RKShopGoodsOrderDetailAddressCell>(); });
  tableView_->registerCell(RKShopGoodsOrderDetailGoodsCell::kIdentifier,
                           [] { return make_shared<RKShopGoodsOrderDetailGoodsCell>(); });
  tableView_->registerCell(RKShopGoodsOrderDetailCommonCell::kIdentifier,
                           [] { return make_shared<RKShopGoodsOrderDetailCommonCell>(); });
  tableView_->registerCell(RKShopGoodsOrderDetailMoneyCell::kIdentifier,
                           [] { return make_shared<RKShopGoodsOrderDetailMoneyCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  bottomView_ = std::make_shared<ui::View>();
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  bottomView_->setClipsToBounds(true);
  bottomView_->setHidden(true);
  bottomBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  bottomBtn_->setTitle(std::string(kDeliverTitle));
  bottomBtn_->setTitleColor(ui::Color::whiteColor());
  bottomBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  bottomBtn_->setCornerRadius(4);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  bottomBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailViewController>(weak.lock())) self->clickBottomBtn();
  });
  bottomView_->addSubview(bottomBtn_);
  root->addSubview(bottomView_);
  layoutBottom();
  loadOrder();
}

void RKGoodsOrderDetailViewController::layoutBottom() {
  const ui::Rect bounds = view()->bounds();
  const double top = ui::NavigationBar::height;
  const double w = bounds.width();
  const double bottomTop = bounds.height() - bottomViewHeight_;
  tableView_->setFrame({0, top, w, std::max(0.0, bottomTop - top)});
  bottomView_->setFrame({0, bottomTop, w, bottomViewHeight_});
  bottomBtn_->setFrame({w - 135, 13, 120, 44});
}

long long RKGoodsOrderDetailViewController::orderStatus() const {
  if (!orderDetail_ || !orderDetail_->orderPaymentResult) return 0;
  return RKShopOrderTexts::integer(orderDetail_->orderPaymentResult->orderStatus);
}

void RKGoodsOrderDetailViewController::loadOrder() {
  showProgressHUD();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().userGetProductOrderDetailWithOrderId(
      orderId_, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailViewController>(weak.lock());
        if (!self) return;
        self->hideProgressHUD();
        auto order = foundation::Record::fromJson<RKUserProductOrderPayModel>(data);
        // A reply that is no order changes nothing: the screen keeps what it showed.
        if (!order) return;
        self->orderDetail_ = order;
        const bool waiting = self->orderStatus() == 6;
        self->bottomViewHeight_ = waiting ? kBottomHeight : kBottomHiddenHeight;
        self->bottomView_->setHidden(!waiting);
        self->layoutBottom();
        self->tableView_->reloadData();
      },
      [weak](const std::optional<std::string>&) {
        if (auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailViewController>(weak.lock())) {
          self->hideProgressHUD();
        }
      });
}

void RKGoodsOrderDetailViewController::clickBottomBtn() {
  if (!navigationController()) return;
  const RKUserTradeAddressModel* address = nullptr;
  if (orderDetail_ && orderDetail_->orderPaymentResult && orderDetail_->orderPaymentResult->userDistrict) {
    address = orderDetail_->orderPaymentResult->userDistrict.get();
  }
  auto screen = std::make_shared<RKGoodsSendOutViewController>();
  screen->setReceiver(address ? address->receiverName.value_or("") : "");
  screen->setPhone(address ? address->mobileNo.value_or("") : "");
  screen->setAddress(address ? address->district.value_or("") + address->detailAddress.value_or("") : "");
  screen->setOrderId(orderDetail_ ? orderDetail_->orderId.value_or("") : "");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  screen->setSendOutBlock([weak](const std::string&) {
    if (auto self = std::dynamic_pointer_cast<RKGoodsOrderDetailViewController>(weak.lock())) self->loadOrder();
  });
  navigationController()->pushViewController(screen, true);
}

void RKGoodsOrderDetailViewController::onReturnBtnClicked() {
  if (orderStatusBlock_) {
    std::optional<std::string> id, status;
    if (orderDetail_) {
      id = orderDetail_->orderId;
      if (orderDetail_->orderPaymentResult) status = orderDetail_->orderPaymentResult->orderStatus;
    }
    auto block = orderStatusBlock_;
    block(id, status);
  }
  RKBaseController::onReturnBtnClicked();
}

bool RKGoodsOrderDetailViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) {
  // Going back by the button reports the state to the list.
  return false;
}

int RKGoodsOrderDetailViewController::numberOfRows(ui::TableView&, int section) { return section == 2 ? 4 : 1; }

std::shared_ptr<ui::TableViewCell> RKGoodsOrderDetailViewController::cellForRow(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  static const RKUserProductTradeOrderDetialModel noDetail;
  const auto& detail = orderDetail_ && orderDetail_->orderPaymentResult ? *orderDetail_->orderPaymentResult : noDetail;
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RKShopGoodsOrderDetailTopCell>(
        tableView.dequeueReusableCell(RKShopGoodsOrderDetailTopCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithOrderDetailData(orderDetail_);
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = std::dynamic_pointer_cast<RKShopGoodsOrderDetailAddressCell>(
        tableView.dequeueReusableCell(RKShopGoodsOrderDetailAddressCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithOrderDetailData(orderDetail_);
    return cell;
  }
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<RKShopGoodsOrderDetailGoodsCell>(
        tableView.dequeueReusableCell(RKShopGoodsOrderDetailGoodsCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithOrderDetailData(orderDetail_);
    return cell;
  }
  if (indexPath.row == 3) {
    auto cell = std::dynamic_pointer_cast<RKShopGoodsOrderDetailMoneyCell>(
        tableView.dequeueReusableCell(RKShopGoodsOrderDetailMoneyCell::kIdentifier, indexPath));
    if (cell) {
      cell->realPayMoneyLabel()->setText("￥" + RKShopOrderTexts::money(detail.orderAmount));
      cell->ovbPayLabel()->setText("￥" + std::to_string(RKShopOrderTexts::integer(detail.userOvbDeduction)));
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKShopGoodsOrderDetailCommonCell>(
      tableView.dequeueReusableCell(RKShopGoodsOrderDetailCommonCell::kIdentifier, indexPath));
  if (!cell) return cell;
  if (indexPath.row == 1) {
    cell->titleLabel()->setText(std::string("Orvalo现金抵用"));
    cell->moneyLabel()->setText("- ￥" + RKShopOrderTexts::money(detail.userAccountDeduction));
  } else {
    cell->titleLabel()->setText(std::string("运费"));
    cell->moneyLabel()->setText("+ ￥" + RKShopOrderTexts::money(detail.commodityExpressPrice));
  }
  return cell;
}

std::optional<double> RKGoodsOrderDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const long long state = orderStatus();
  if (indexPath.section == 0) {
    return state == 7 ? RKShopGoodsOrderDetailTopCell::kShippedHeight : RKShopGoodsOrderDetailTopCell::kHeight;
  }
  if (indexPath.section == 1) {
    return state == 7 || state == 2 ? RKShopGoodsOrderDetailAddressCell::kExpressHeight
                                    : RKShopGoodsOrderDetailAddressCell::kHeight;
  }
  if (indexPath.row == 0) return RKShopGoodsOrderDetailGoodsCell::kHeight;
  if (indexPath.row == 3) return RKShopGoodsOrderDetailMoneyCell::kHeight;
  return RKShopGoodsOrderDetailCommonCell::kHeight;
}

std::optional<double> RKGoodsOrderDetailViewController::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 0.01 : 15;
}

std::shared_ptr<ui::View> RKGoodsOrderDetailViewController::viewForHeader(ui::TableView&, int) {
  auto gap = std::make_shared<ui::View>();
  gap->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  return gap;
}
