#pragma once

#include "merchant/RKShopTradeListViewController.h"

// The shop's consumed orders: consumers who paid the shop, with the ad they came through. A
// page of the shop orders screen.
class RKShopConsumeListViewController : public RKShopTradeListViewController {
 public:
  static constexpr const char* kTitle = "消费";
  // The status of consumed orders.
  static constexpr const char* kConsumedStatus = "1";

  using RKShopTradeListViewController::RKShopTradeListViewController;
  void viewDidLoad() override;

 protected:
  std::string status() const override { return kConsumedStatus; }
  std::string cellIdentifier() const override;
  std::shared_ptr<ui::TableViewCell> makeCell() const override;
  void fillCell(ui::TableViewCell& cell, const RKShopOrderModel& order) const override;
  double rowHeight() const override;
  ui::Size pictureSize() const override { return {90, 68}; }
};
