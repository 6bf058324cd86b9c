#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One switch row of the notice settings: a title, an explanation and the switch, whose changes
// go to the block.
class DLNEditNotifCell : public ui::TableViewCell {
 public:
  using SwitchBlock = std::function<void(bool on)>;
  static constexpr const char* kIdentifier = "DLNEditNotifCell";

  DLNEditNotifCell();
  void setCellWithTitle(const std::string& title, const std::string& detail, SwitchBlock switchBlock);
  // The switch's action: its new state to the block, if any.
  void clickSwitch();

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }
  const std::shared_ptr<ui::Switch>& notifSwitch() const { return switch_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailsLabel_;
  std::shared_ptr<ui::Switch> switch_;
  SwitchBlock switchBlock_;
};

// The notice settings ("新消息通知"): one switch that starts on each time the screen opens. The
// service offers no setting to change, so the switch is shown and nothing is kept or sent.
class DLNEditNotifViewController : public RKBaseController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "新消息通知";
  static constexpr const char* kDetail = "关闭后，提现处理信息将无法及时接收。";

  void viewDidLoad() override;
  // The swipe back is always allowed here.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return true; }
  // Every change of a row's switch; it has no effect.
  void clickSwitch(bool on, int section) {}

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 15; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

  const std::shared_ptr<ui::TableView>& editNotifTableView() const { return editNotifTableView_; }

 private:
  std::shared_ptr<ui::TableView> editNotifTableView_;
  std::vector<std::pair<std::string, std::string>> p_dataAry_;
};
