#include "payment/RKUserOrderViewController.h"

#include "payment/JMVGoShopRecordViewController.h"
#include "payment/RKUserGoodsOrderListViewController.h"

void RKUserOrderViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // The bar shows the segments; the title names the screen elsewhere (the back menu, analytics).
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);

  goShopPage_ = std::make_shared<JMVGoShopRecordViewController>();
  goodsPage_ = std::make_shared<RKUserGoodsOrderListViewController>();
  segments_.setUp(*this, {kGoShopSegment, kGoodsSegment}, goShopPage_, goodsPage_, {});
}
