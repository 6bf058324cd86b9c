#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Settings: notice settings, the picture cache's size with a way to clear it, the password
// change, the about screen, and log-out below the rows.
class RKMineSettingsViewController : public RKBaseController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "设置";
  static constexpr const char* kNotifTitle = "新消息通知";
  static constexpr const char* kClearCacheTitle = "手动清除缓存";
  static constexpr const char* kPasswordTitle = "密码修改";
  static constexpr const char* kAboutTitle = "关于Orvalo";
  static constexpr const char* kQuitTitle = "退出登录";
  static constexpr const char* kQuitAlertTitle = "退出当前账号";
  static constexpr const char* kClearAlertTitle = "是否立即清除缓存";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kConfirmTitle = "确定";
  static constexpr int kQuitAlertTag = 101;
  static constexpr int kClearAlertTag = 102;

  void viewDidLoad() override;

  // The cache size as the row shows it: kilobytes below one megabyte ("512.00K"), else
  // megabytes ("3.50M").
  static std::string cacheSizeText(std::uint64_t bytes);

  void clickQuitBtn();
  void clearImgCache();
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex);

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& quitButton() const { return quitButton_; }

 private:
  // Ends the session at the service (signed with the current token, which the call then
  // forgets with the rest of the stored login) and shows the login entry.
  void logOut();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> tableFootView_;
  std::shared_ptr<ui::Button> quitButton_;
  std::vector<std::vector<std::string>> titleArr_;
};
