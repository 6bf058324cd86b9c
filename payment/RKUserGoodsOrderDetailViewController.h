#pragma once

#include "platform/foundation/Json.h"
#include "shell/RKGoodsOrderDetailBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
}  // namespace ui

// One of the consumer's goods orders: state and times, delivery address with the express data,
// the goods with a button that phones the shop, the deductions, the express fee and what was paid.
// A payment under way can be cancelled and shipped goods confirmed as received from the bottom
// bar. Going back (the back button only) tells the opener the order's state.
class RKUserGoodsOrderDetailViewController : public RKGoodsOrderDetailBaseController {
 public:
  static constexpr const char* kCancelTitle = "取消订单";
  static constexpr const char* kReceiptTitle = "确认收货";
  static constexpr const char* kReceiptAlertTitle = "确认收货？";
  static constexpr const char* kNoPhoneMessage = "商家暂无可拨打的电话";
  static constexpr double kBottomHeight = 60;

  using OrderDetailViewBlock = OrderStateBlock;

  RKUserGoodsOrderDetailViewController() : RKGoodsOrderDetailBaseController(std::string(), kBottomHeight) {}

  // Arguments from the screen factory: "orderId" (text or number), "isFromPay" (boolean).
  static std::shared_ptr<RKUserGoodsOrderDetailViewController> withArguments(const Json& arguments);

  void setIsFromPay(bool isFromPay) { isFromPay_ = isFromPay; }
  bool isFromPay() const { return isFromPay_; }
  void setOrderDetailViewBlock(OrderDetailViewBlock block) { setOrderStateBlock(std::move(block)); }
  const std::shared_ptr<ui::Button>& payBtn() const { return bottomButton(); }

  void onReturnBtnClicked() override;
  void clickBottomBtn() override;
  void callShop();

 private:
  using OrderRequest = std::function<void(const std::string& orderId, std::function<void(const Json&)> success,
                                          std::function<void(const std::optional<std::string>&)> failure)>;

  void setUpBottom() override;
  std::function<void()> phoneBlock() override;
  // Sends `request` for this order behind the progress indicator, then loads the order again; a
  // failure shows the service's message.
  void changeOrder(const OrderRequest& request);
  void cancelOrder();
  void confirmReceipt();
  std::weak_ptr<RKUserGoodsOrderDetailViewController> weakSelf();

  bool isFromPay_ = false;
};
