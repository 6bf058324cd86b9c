#pragma once

#include "shell/RKBaseController.h"

#include <memory>

class RKRealityShopViewController;
class RKUserTimeLimitViewController;

namespace ui {
class SegmentedControl;
}

// The shop mall tab: a two-segment control in the bar switches between the goods grid (segment 0)
// and the in-shop offers (segment 1). Both lists live as long as the mall and keep their pages.
class RKShopMallViewController : public RKBaseController {
 public:
  static constexpr const char* kGoodsTitle = "限时抢购";
  static constexpr const char* kOffersTitle = "到店优惠";

  void viewDidLoad() override;
  void switchView(int index);

  const std::shared_ptr<ui::SegmentedControl>& segmentControl() const { return segmentControl_; }
  const std::shared_ptr<RKUserTimeLimitViewController>& consumeController() const { return p_consumeController_; }
  const std::shared_ptr<RKRealityShopViewController>& goodsController() const { return p_goodsController_; }
  ui::ViewController* currentController() const { return p_currentController_.get(); }

 private:
  void show(const std::shared_ptr<ui::ViewController>& list, const std::shared_ptr<ui::ViewController>& other);

  std::shared_ptr<ui::SegmentedControl> segmentControl_;
  std::shared_ptr<RKRealityShopViewController> p_goodsController_;
  std::shared_ptr<RKUserTimeLimitViewController> p_consumeController_;
  std::shared_ptr<ui::ViewController> p_currentController_;
};
