#include "merchant/RKGoodsOrderDetailViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/RKGoodsSendOutViewController.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "shell/RKShopOrderTexts.h"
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
  RKGoodsOrderDetailRows::registerCells(*tableView_);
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

int RKGoodsOrderDetailViewController::numberOfRows(ui::TableView&, int section) {
  return RKGoodsOrderDetailRows::numberOfRows(section);
}

std::shared_ptr<ui::TableViewCell> RKGoodsOrderDetailViewController::cellForRow(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  // The shop has no one to phone: the goods row's button does nothing here.
  return RKGoodsOrderDetailRows::cellForRow(tableView, indexPath, orderDetail_);
}

std::optional<double> RKGoodsOrderDetailViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return RKGoodsOrderDetailRows::heightForRow(indexPath, orderDetail_);
}

std::optional<double> RKGoodsOrderDetailViewController::heightForHeader(ui::TableView&, int section) {
  return RKGoodsOrderDetailRows::heightForHeader(section);
}

std::shared_ptr<ui::View> RKGoodsOrderDetailViewController::viewForHeader(ui::TableView&, int) {
  return RKGoodsOrderDetailRows::viewForHeader();
}
