#pragma once

#include "merchant/RKShopTradeListViewController.h"

#include <array>

namespace ui {
class Button;
class ImageView;
class View;
}  // namespace ui

// The consumers who want to go to the shop, one row per visit order with its state. The right
// bar button opens a panel that filters the rows by state; its title names the current filter.
class RKShopWantToGoViewController : public RKShopTradeListViewController {
 public:
  static constexpr const char* kTitle = "想去";
  static constexpr double kPanelHiddenTop = -300;
  static constexpr double kPanelShownTop = 64;
  static constexpr double kPanelSeconds = 0.25;
  static constexpr double kFilterRowHeight = 44;

  struct Filter {
    const char* label;
    const char* status;
  };
  // By the tag of the panel's buttons.
  static constexpr std::array<Filter, 5> kFilters = {{{"全部", ""},
                                                      {"点击想去", "0"},
                                                      {"已消费", "1"},
                                                      {"超时取消", "2"},
                                                      {"用户取消", "3"}}};

  using RKShopTradeListViewController::RKShopTradeListViewController;
  void viewDidLoad() override;

  // The panel.
  void clickRightBtn();
  void clickFilterBtn(int tag);
  void clickBgBtn();
  // Rebuilds the right bar button with a new title.
  void setRightBarButtonWithTitle(const std::string& title);

  const std::string& filterIdStr() const { return filterIdStr_; }
  const std::shared_ptr<ui::View>& filterView() const { return filterView_; }
  const std::shared_ptr<ui::Button>& bgBtn() const { return bgBtn_; }
  const std::array<std::shared_ptr<ui::ImageView>, 5>& checkMarks() const { return checkMarks_; }
  const std::array<std::shared_ptr<ui::Button>, 5>& filterButtons() const { return filterButtons_; }

 protected:
  std::string status() const override { return filterIdStr_; }
  std::string cellIdentifier() const override;
  std::shared_ptr<ui::TableViewCell> makeCell() const override;
  void fillCell(ui::TableViewCell& cell, const RKShopOrderModel& order) const override;
  double rowHeight() const override;
  ui::Size pictureSize() const override { return {90, 68}; }

 private:
  void buildFilterPanel();
  void setPanelTop(double top);

  std::string filterIdStr_;
  std::string filterTitle_ = kFilters[0].label;
  std::shared_ptr<ui::View> filterView_;
  std::shared_ptr<ui::Button> bgBtn_;
  std::array<std::shared_ptr<ui::ImageView>, 5> checkMarks_;
  std::array<std::shared_ptr<ui::Button>, 5> filterButtons_;
};
