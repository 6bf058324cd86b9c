#include "payment/RKUserOrderViewController.h"

#include "payment/JMVGoShopRecordViewController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

void RKUserOrderViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // The bar shows the segments; the title names the screen elsewhere (the back menu, analytics).
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);

  goShopPage_ = std::make_shared<JMVGoShopRecordViewController>();
  if (ui::ScreenFactory::hasScreen("RKPayment", "RKUserGoodsOrderListViewController")) {
    goodsPage_ = ui::ScreenFactory::instantiate("RKPayment", "RKUserGoodsOrderListViewController");
  }
  if (!goodsPage_) goodsPage_ = RKMainStoryboard::placeholderScreen(kGoodsSegment);
  segments_.setUp(*this, {kGoShopSegment, kGoodsSegment}, goShopPage_, goodsPage_, {});
}
