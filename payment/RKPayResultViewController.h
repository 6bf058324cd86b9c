/*
 * Shows a paid bill as a table of two sections: a fixed success row, then seven rows whose numbers
 * carry their meaning. The controller is the table's data source and delegate and holds the one
 * record the rows are read from. The cells know nothing of that record: the controller hands them
 * finished texts, or for the rebate row a label to fill and a block to call. Give the controller
 * its record before the table loads.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class RKUserOrderStatusDetailModel;

// The fixed top row of a paid bill: a tick and the words of success.
class RKResultTopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKResultTopCell";
  static constexpr const char* kText = "买单成功";
  static constexpr const char* kDetail = "感谢您的光临，返利已放入可用收益中";
  RKResultTopCell();
  void layoutSubviews() override;

 private:
  // The tick is a subview of this view, so moving the badge moves both.
  std::shared_ptr<ui::View> badge_;
  std::shared_ptr<ui::Label> tick_;
  std::shared_ptr<ui::Label> text_;
  std::shared_ptr<ui::Label> detail_;
};

// One amount of the paid bill: its title and value.
class RKResultNormalCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKResultNormalCell";
  RKResultNormalCell();
  void setCellWithTitle(const std::string& title, const std::string& money);
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::Label> moneyLab_;
};

// The rebate the bill earned, with the button that explains rebates.
class RKResultBottomCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKResultBottomCell";
  static constexpr const char* kTitle = "总返利";
  static constexpr const char* kExplainTitle = "返利说明";
  RKResultBottomCell();
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
  const std::shared_ptr<ui::Button>& inComeDescpBtn() const { return inComeDescpBtn_; }
  // Replaces the earlier block, so a reused cell calls the one set last.
  void setResultBottomCellBlock(std::function<void()> block) { resultBottomCellBlock_ = std::move(block); }
  void clickInComeDescpBtn();
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::Label> moneyLab_;
  std::shared_ptr<ui::Button> inComeDescpBtn_;
  // Empty until set. It should not hold the owning screen strongly, since that screen owns the
  // table and so its cells.
  std::function<void()> resultBottomCellBlock_;
};

// A completed bill: the order header, the bill, the privilege, the coin and cash deductions, what
// the payment app took and the rebate earned. Built once from the record it is given.
class RKPayResultViewController : public RKBaseController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "详情";
  static constexpr const char* kRebatePath = "/html/static/fanliexplain.html";
  // Matched against the class name of a screen on the navigation stack, without namespaces. If
  // that class is renamed, this text must change too, or going back will stop at the order detail;
  // the compiler won't notice.
  static constexpr const char* kOrderDetailClass = "JMVOrderDetailViewController";

  // Just stores the record and does not reload the table, so rows already on screen keep their old
  // texts.
  void setStatusModel(std::shared_ptr<RKUserOrderStatusDetailModel> statusModel) {
    statusModel_ = std::move(statusModel);
  }
  const std::shared_ptr<RKUserOrderStatusDetailModel>& statusModel() const { return statusModel_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  // Skips the paid bill below this screen, and an order detail below that if another screen lies
  // under it.
  void onReturnBtnClicked() override;
  void openRebateExplanation();

  // Table
  int numberOfSections(ui::TableView&) override { return 2; }
  // The count stays at seven without a privilege: row 2 is then given height 0, so the numbers of
  // the rows after it do not shift.
  int numberOfRows(ui::TableView&, int section) override { return section == 0 ? 1 : 7; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;

 private:
  // Decides both the text and the height of row 2.
  bool hasPrivilege() const;

  // May be null; the amounts then read as zero.
  std::shared_ptr<RKUserOrderStatusDetailModel> statusModel_;
  // Null until viewDidLoad has run.
  std::shared_ptr<ui::TableView> tableView_;
};
