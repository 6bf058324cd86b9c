#pragma once

#include "platform/ui/BarChartView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RKAccountModel;

// The wallet's referral chart: three figures (income through friends, new friends today, all
// friends), each a tab whose six referral levels show as bars; a no-friends view covers the cell
// while the user has referred nobody. Actions go out through the block: 0 friends, 1 how to raise
// earnings, 2 share. 326 points high.
class RKTreasueChartCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKTreasueChartCell";
  static constexpr const char* kRaiseTitle = "如何提升收益？";
  static constexpr const char* kShareMoreTitle = "分享给更多好友";
  static constexpr const char* kShareTitle = "立即分享";
  static constexpr const char* kSelectedColor = "#e3383e";
  static constexpr const char* kNormalColor = "#757575";
  static constexpr double kUnderlineWidth = 60;

  enum class Tab { FriendEarn, NewFriend, Friend };

  RKTreasueChartCell();

  void setCellWithAccount(const std::shared_ptr<RKAccountModel>& account);
  void setClickTreasueChartCellBlock(std::function<void(long)> block) { block_ = std::move(block); }
  // Bars of the values in order under the six level labels.
  void setChartWithData(const std::vector<std::string>& values);
  static std::vector<std::string> levelLabels();

  void clickFriendEarn();
  void clickNewFriend();
  void clickFriend();
  void clickHowGetMoreMoney();
  void clickToShare();
  void clickLevelOneFriend();

  const std::shared_ptr<ui::BarChartView>& chartView() const { return chartView_; }
  const std::shared_ptr<ui::Label>& friendEarnLab() const { return friendEarnLab_; }
  const std::shared_ptr<ui::Label>& nFriendLab() const { return nFriendLab_; }
  const std::shared_ptr<ui::Label>& friendLab() const { return friendLab_; }
  const std::shared_ptr<ui::Button>& getMoreBtn() const { return getMoreBtn_; }
  const std::shared_ptr<ui::View>& hasNoFriendView() const { return hasNoFriendView_; }
  const std::shared_ptr<ui::View>& redLine() const { return redLine_; }
  double redLineLoc() const { return redLineLoc_; }
  const std::vector<std::string>& friendEarnArr() const { return friendEarnArr_; }

  void layoutSubviews() override;

 private:
  void selectTab(Tab tab);
  void action(long index);

  std::shared_ptr<ui::Label> friendEarnTitle_, friendEarnLab_, nFriendTitle_, nFriendLab_, friendTitle_, friendLab_;
  std::shared_ptr<ui::Button> friendEarnBtn_, nFriendBtn_, friendBtn_, getMoreBtn_, levelBtn_, shareBtn_;
  std::shared_ptr<ui::View> redLine_, hasNoFriendView_;
  std::shared_ptr<ui::BarChartView> chartView_;
  double redLineLoc_ = -kUnderlineWidth;
  std::vector<std::string> friendEarnArr_, friendNumArr_, newFriendArr_;
  std::function<void(long)> block_;
};
