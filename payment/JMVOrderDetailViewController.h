#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class JMVUserTradeOrderModel;

namespace ui {
class Button;
}

// One go-to-shop order: its state and what it means, its number and creation time, the shop,
// and by state the privileges of the order or the amounts of its payment with the total rebate.
// An unpaid order can be paid ("买单"), one whose payment is unfinished cancelled ("取消").
class JMVOrderDetailViewController : public RKBaseController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr double kBottomBarHeight = 50;
  // Where the customer-service number is configured.
  static constexpr const char* kServicePhoneSetting = "support.customerServicePhone";

  using Entry = std::pair<std::string, std::string>;

  void setModel(std::shared_ptr<JMVUserTradeOrderModel> model) { model_ = std::move(model); }
  const std::shared_ptr<JMVUserTradeOrderModel>& model() const { return model_; }
  // Run after the order was cancelled here, before the screen goes.
  void setCancelCallBack(std::function<void()> callBack) { cancelCallBack_ = std::move(callBack); }

  void viewDidLoad() override;

  // The amount rows of a status reply's "data": price, each privilege, coins, cash, paid, rebate.
  static std::vector<Entry> amountEntries(const Json& statusData);
  // The bottom button: cancels or pays by its title.
  void cancelOrder(ui::Button& button);
  // Asks before calling customer service.
  void callService();

  const Json& statusData() const { return statusData_; }
  const std::vector<Entry>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }

  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 0.001 : 15; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.001; }

 private:
  void p_initUI();
  void p_loadData();
  std::string status() const;
  bool showsAmounts() const;
  bool showsPrivileges() const;
  // The privileges of the status reply; empty before it.
  Json privileges() const;
  void openHelp(const std::string& url);

  std::shared_ptr<JMVUserTradeOrderModel> model_;
  std::function<void()> cancelCallBack_;
  Json statusData_;
  std::vector<Entry> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> commentButton_;
};
