#pragma once

#include "shell/RKBaseController.h"
#include "shell/RKSegmentedPages.h"

#include <memory>

class JMVGoShopRecordViewController;

// The consumer's orders on two pages that a segmented control in the bar switches: the go-to-shop
// orders (segment 0, shown first) and the goods orders (segment 1). Both load when the screen
// does and keep their rows while the user switches.
class RKUserOrderViewController : public RKBaseController {
 public:
  static constexpr const char* kTitle = "我的订单";
  static constexpr const char* kGoShopSegment = "到店订单";
  static constexpr const char* kGoodsSegment = "商品订单";

  void viewDidLoad() override;

  // Shows the page of that segment; another value does nothing.
  void switchView(int index) { segments_.switchView(index); }

  const std::shared_ptr<ui::SegmentedControl>& segmentControl() const { return segments_.segmentControl(); }
  const std::shared_ptr<JMVGoShopRecordViewController>& goShopPage() const { return goShopPage_; }
  // The goods-order list.
  const std::shared_ptr<ui::ViewController>& goodsPage() const { return goodsPage_; }
  const std::shared_ptr<ui::ViewController>& currentPage() const { return segments_.currentPage(); }

 private:
  std::shared_ptr<JMVGoShopRecordViewController> goShopPage_;
  std::shared_ptr<ui::ViewController> goodsPage_;
  RKSegmentedPages segments_;
};
