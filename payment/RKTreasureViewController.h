#pragma once

#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>

class RKAccountModel;
class RKPagedListController;
class RKPaoMaView;

// The wallet tab: today's income, all income and the withdrawable balance over the referral
// chart, a zero-state page while the user has never earned, withdrawal behind a one-time
// real-name check, the earnings ranking and the wallet's notice. A launching "withdrawal" push
// opens that withdrawal's detail once.
class RKTreasureViewController : public RKBaseController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "RKTreasureViewController";
  static constexpr const char* kTitle = "我的财富";
  static constexpr const char* kRankingTitle = "排行榜";
  static constexpr const char* kRankingPath = "/app/ranking/appranklist.html";
  static constexpr const char* kWithdrawTitle = "提现";
  static constexpr const char* kRealNameTitle = "提示";
  static constexpr const char* kRealNameMessage = "为了确保用户资金安全，在首次提现之前需要进行实名认证";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kVerifyTitle = "去认证";
  static constexpr const char* kUnlockTitle = "开启财富之旅";
  static constexpr const char* kIncomeKey = "USERDEFAULTS_USER_INCOME";
  static constexpr const char* kNotifyLayout = "1";

  ~RKTreasureViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The real-name screen's success: the next appearance opens the withdrawal.
  void realNameSucceeded() { getCashCheckRealNameSuccess_ = true; }
  // Hands a success callback to the real-name screen, whose class lives in another area; set
  // where both areas are linked.
  using RealNameSuccessSetter = std::function<void(ui::ViewController& realName, std::function<void()> success)>;
  static void setRealNameSuccessSetter(RealNameSuccessSetter setter);
  void clickGetCash();
  void clickRanking();
  void unlockMyTreasure();
  void refreshData();

  const std::shared_ptr<RKAccountModel>& accountInfo() const { return accountInfo_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& treasureZeroView() const { return treasureZeroView_; }
  const std::shared_ptr<RKPaoMaView>& paoMaView() const { return paoMaView_; }
  bool getCashCheckRealNameSuccess() const { return getCashCheckRealNameSuccess_; }

  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;

 private:
  void setUI();
  void loadAccount();
  void getNotifyData();
  void showNotice(const Json& data);
  void remoteNotify();
  void chartAction(long index);
  void pushScreen(const std::shared_ptr<ui::ViewController>& screen);
  void pushScreen(const std::string& storyboard, const std::string& identifier, const Json& arguments);
  void showZeroState(bool zero);

  std::shared_ptr<RKAccountModel> accountInfo_;
  bool getCashCheckRealNameSuccess_ = false;
  bool zeroState_ = false;
  bool awaitingRealName_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> treasureZeroView_;
  std::shared_ptr<RKPaoMaView> paoMaView_;
  std::shared_ptr<RKPagedListController> refresher_;
};
