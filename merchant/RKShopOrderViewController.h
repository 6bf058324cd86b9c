#pragma once

#include "shell/RKBaseController.h"
#include "shell/RKSegmentedPages.h"

#include <memory>
#include <string>

class RKGoodsOrderListViewController;
class RKShopConsumeListViewController;

// A shop's orders on two pages that a segmented control in the bar switches: the consumption
// list (segment 0, shown first) and the goods-order list (segment 1). Both load when the screen
// does and keep their rows while the merchant switches. On the goods page a bar button offers the
// shop's order page on the web site, opened in the browser.
class RKShopOrderViewController : public RKBaseController {
 public:
  static constexpr const char* kConsumeSegment = "消费订单";
  static constexpr const char* kGoodsSegment = "商品订单";
  static constexpr const char* kOpenWebTitle = "跳转到浏览器？";
  static constexpr const char* kNoOrdersTitle = "暂无订单";
  // A web address from the service that would leave the web host.
  static constexpr const char* kBadAddressMessage = "订单页面地址有误";

  explicit RKShopOrderViewController(std::string shopId) : shopId_(std::move(shopId)) {}

  void viewDidLoad() override;

  const std::string& shopId() const { return shopId_; }
  void setShopId(const std::string& shopId) { shopId_ = shopId; }
  const std::shared_ptr<ui::SegmentedControl>& segmentControl() const { return segments_.segmentControl(); }
  const std::shared_ptr<RKGoodsOrderListViewController>& goodsPage() const { return goodsPage_; }
  const std::shared_ptr<RKShopConsumeListViewController>& consumePage() const { return consumePage_; }
  const std::shared_ptr<ui::ViewController>& currentPage() const { return segments_.currentPage(); }

  void switchView(int index) { segments_.switchView(index); }
  // The bar button: asks before opening the shop's order page on the web site.
  void clickMoreBtn();

 private:
  void openWebOrders(const std::string& path);

  std::string shopId_;
  std::shared_ptr<RKGoodsOrderListViewController> goodsPage_;
  std::shared_ptr<RKShopConsumeListViewController> consumePage_;
  RKSegmentedPages segments_;
};
