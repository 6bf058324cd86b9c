#pragma once

#include "model/account/RKUserInfoModel.h"
#include "model/browse/RKShopsModel.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class RKPaoMaView;

// The "mine" tab: the header with the user's avatar, name, counters and real-name badge, four
// groups of rows into the account's other screens, and the notice strip of this screen. A
// launching push for a shop opens that shop's home once, when the tab's view loads.
class DLNMineViewController : public RKBaseController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "我的Orvalo";
  static constexpr const char* kSettingsTitle = "设置";
  static constexpr const char* kMyShopTitle = "我的店铺";
  static constexpr const char* kRegisterShopTitle = "注册商家";
  static constexpr const char* kFriendsTitle = "一维Orvalo友";
  static constexpr const char* kQRCodeTitle = "我的二维码";
  static constexpr const char* kInviteTitle = "邀请好友";
  static constexpr const char* kLoveCardTitle = "爱心卡";
  static constexpr const char* kHistoryTitle = "浏览历史";
  // The notice strip's screen code.
  static constexpr const char* kNotifyLayout = "2";
  // The title of a notice opened from the strip.
  static constexpr const char* kNoticeTitle = "公告";
  static constexpr const char* kFavoriteShopMarkKey = "USERDEFAULTS_USER_FAVORITESHOP_NEWMARK";
  static constexpr double kRowHeight = 48;
  static constexpr double kTipFadeDelay = 3.0;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setUI();
  void getNotifyData();
  void getFavoriteStore();
  // Opens the store home of a launching "shop" push once, and marks the push as handled.
  void remoteNotify();
  void clickRightBtn();
  void gotoStoreManager();

  // Whether a followed shop of the page shows ads the user has not seen, by the marks the
  // followed-shops screen stores (shop id -> last ad audit time seen).
  static bool hasNewFavoriteStore(const std::vector<std::shared_ptr<RKShopsModel>>& shops, const Json& marks);

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  const std::shared_ptr<ui::TableView>& mineTableView() const { return mineTableView_; }
  const std::shared_ptr<RKPaoMaView>& paoMaView() const { return paoMaView_; }
  const std::shared_ptr<RKUserInfoModel>& userInfo() const { return userInfo_; }
  const Json& mineDataDic() const { return mineDataDic_; }
  bool isShowFavStoreNewMark() const { return isShowFavStoreNewMark_; }

 private:
  void fillHeader(class DLNMineAvataCell& cell);
  void showNotice(const Json& data);
  std::string mineCounter(const char* key) const;
  // Pushes a screen of another area from the factory.
  void open(const std::string& storyboard, const std::string& identifier, const Json& arguments = Json::object());
  std::string loveCardUrl() const;

  std::shared_ptr<ui::TableView> mineTableView_;
  std::shared_ptr<RKPaoMaView> paoMaView_;
  std::shared_ptr<RKUserInfoModel> userInfo_;
  std::vector<std::vector<std::string>> p_titlesAry_;
  Json mineDataDic_ = Json::object();
  bool isShowFavStoreNewMark_ = false;
  int paoMaTap_ = 0;
};
