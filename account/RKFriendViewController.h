#pragma once

#include "model/account/RKFriendModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKPagedListController;

// One referred user: avatar, name, phone and when the user last logged in.
class RKFriendCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKFriendCell";

  RKFriendCell();
  void setCellWith(const std::string& head, const std::string& name, const std::string& phone,
                   const std::optional<std::string>& time);
  // The login time as the row shows it, `now` being seconds since 1970: "HH:mm登录" today,
  // "昨日HH:mm登录" yesterday, "MM-dd登录" earlier this year, "yyyy-MM-dd登录" before, and "-"
  // without a time (milliseconds since 1970, as text).
  static std::string loginTimeText(const std::optional<std::string>& time, double now);

  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& headImgView() const { return headImgView_; }
  const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }
  const std::shared_ptr<ui::Label>& phoneLab() const { return phoneLab_; }
  const std::shared_ptr<ui::Label>& timeLab() const { return timeLab_; }

 private:
  std::shared_ptr<ui::ImageView> headImgView_;
  std::shared_ptr<ui::Label> nameLab_, phoneLab_, timeLab_;
};

// The users who registered with this user as referrer ("我的一维Orvalo友"), ten to a page with
// pull-to-refresh (after 2.0 s) and load-more (after 1.0 s). Without any it shows an empty view
// whose buttons open the page on raising earnings and the promotion share.
class RKFriendViewController : public RKBaseController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "我的一维Orvalo友";
  static constexpr const char* kGetMoreTitle = "如何提升收益";
  static constexpr const char* kShareTitle = "邀请好友";
  static constexpr const char* kEmptyText = "您还没有一维Orvalo友，快去邀请好友吧";
  static constexpr double kRowHeight = 72;

  ~RKFriendViewController() override;
  void viewDidLoad() override;

  void clickGetMoreBtn();
  void clickToshareBtn();

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(userArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& noFriendView() const { return noFriendView_; }
  const std::vector<std::shared_ptr<RKFriendModel>>& userArr() const { return userArr_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

 private:
  void buildNoFriendView();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> noFriendView_;
  std::vector<std::shared_ptr<RKFriendModel>> userArr_;
  std::shared_ptr<ui::ProgressHUD> p_progressHUD_;
  std::shared_ptr<RKPagedListController> pager_;
};
