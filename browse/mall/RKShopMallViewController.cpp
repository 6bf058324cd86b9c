#include "browse/mall/RKShopMallViewController.h"

#include "browse/mall/RKRealityShopViewController.h"
#include "browse/mall/RKUserTimeLimitViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "shell/UIColor+HexString.h"

void RKShopMallViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  if (auto* navigation = navigationController()) {
    navigation->tabBarItem().setSelectedImage(ui::Image::named("ic_store_pressed"));
  }
  setNavigationBarColor(HexString::colorWithHexString("#e3383e"));

  p_goodsController_ = std::make_shared<RKRealityShopViewController>();
  p_consumeController_ = std::make_shared<RKUserTimeLimitViewController>();
  // Both lists load now, each asking for its first page; they sit between the navigation bar and
  // the tab bar, so that the last row of either can be reached.
  segments_.setUp(*this, {kGoodsTitle, kOffersTitle}, p_consumeController_, p_goodsController_,
                  {.controlHeight = 29, .pagesTop = ui::NavigationBar::height, .pagesBottom = ui::TabBar::height});
}
