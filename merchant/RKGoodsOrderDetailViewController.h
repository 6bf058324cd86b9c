#pragma once

#include "shell/RKGoodsOrderDetailBaseController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}  // namespace ui

// One goods order of the shop as the service holds it: header, delivery address, goods and
// amounts; while it waits for delivery a bottom bar offers the delivery. Going back reports the
// order's last loaded state to the opener (the back button is the only way back).
class RKGoodsOrderDetailViewController : public RKGoodsOrderDetailBaseController {
 public:
  static constexpr const char* kDeliverTitle = "发货";
  static constexpr double kBottomHeight = 70;

  using OrderStatusBlock = OrderStateBlock;

  explicit RKGoodsOrderDetailViewController(std::string orderId)
      : RKGoodsOrderDetailBaseController(std::move(orderId), kBottomHeight) {}

  void setOrderStatusBlock(OrderStatusBlock block) { setOrderStateBlock(std::move(block)); }
  const std::shared_ptr<ui::Button>& bottomBtn() const { return bottomButton(); }

  // Opens the delivery form for this order; a delivery made there loads the order again.
  void clickBottomBtn() override;

 private:
  void setUpBottom() override;
};
