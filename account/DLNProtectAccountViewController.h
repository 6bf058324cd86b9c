#pragma once

#include "model/account/RKPhoneModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <vector>

// The protection option's row. The service offers no call to change it, so the switch only
// shows the state the service keeps on: protection on.
class DLNProtectAccountCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "DLNProtectAccountCell";
  static constexpr const char* kTitle = "帐号保护";

  DLNProtectAccountCell();
  void layoutSubviews() override;
  const std::shared_ptr<ui::Switch>& protectSwitch() const { return switch_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Switch> switch_;
};

// Account protection ("帐号保护"): the option and the account's common devices as the service
// records them.
class DLNProtectAccountViewController : public RKBaseController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "帐号保护";
  static constexpr const char* kFooter = "开启账户保护后，在不常用的手机上登录Orvalo，需要验证你的手机号码";
  static constexpr const char* kDevicesHeader = "常用设备";
  static constexpr const char* kDeviceCellIdentifier = "deviceCellIdentify";

  void viewDidLoad() override;
  void getData();

  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(ui::TableView&, int section) override;
  std::optional<std::string> titleForFooter(ui::TableView&, int section) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  // The explanation under the option wraps to two lines.
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;

  const std::shared_ptr<ui::TableView>& protectTableView() const { return protectTableView_; }
  const std::vector<std::shared_ptr<RKPhoneModel>>& phoneArr() const { return phoneArr_; }

 private:
  std::shared_ptr<ui::TableView> protectTableView_;
  std::vector<std::shared_ptr<RKPhoneModel>> phoneArr_;
};
