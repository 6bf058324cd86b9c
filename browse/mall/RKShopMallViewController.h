#pragma once

#include "shell/RKBaseController.h"
#include "shell/RKSegmentedPages.h"

#include <memory>

class RKRealityShopViewController;
class RKUserTimeLimitViewController;

// The shop mall tab: a two-segment control in the bar switches between the goods grid (segment 0)
// and the in-shop offers (segment 1). Both lists live as long as the mall and keep their pages.
class RKShopMallViewController : public RKBaseController {
 public:
  static constexpr const char* kGoodsTitle = "限时抢购";
  static constexpr const char* kOffersTitle = "到店优惠";

  void viewDidLoad() override;
  void switchView(int index) { segments_.switchView(index); }

  const std::shared_ptr<ui::SegmentedControl>& segmentControl() const { return segments_.segmentControl(); }
  const std::shared_ptr<RKUserTimeLimitViewController>& consumeController() const { return p_consumeController_; }
  const std::shared_ptr<RKRealityShopViewController>& goodsController() const { return p_goodsController_; }
  ui::ViewController* currentController() const { return segments_.currentPage().get(); }

 private:
  std::shared_ptr<RKRealityShopViewController> p_goodsController_;
  std::shared_ptr<RKUserTimeLimitViewController> p_consumeController_;
  RKSegmentedPages segments_;
};
