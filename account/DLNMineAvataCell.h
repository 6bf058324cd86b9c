#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

// The header of the "mine" tab: the avatar and name on the red ground with the real-name badge
// and a settings button, and three counters below (followed shops, go-to-shop consumptions,
// liked ads), each a button that opens its list.
class DLNMineAvataCell : public ui::TableViewCell {
 public:
  using Block = std::function<void()>;
  using ButtonBlock = std::function<void(ui::Button&)>;

  static constexpr const char* kIdentifier = "DLNMineAvataCell";
  static constexpr double kHeight = 230;
  // The counter buttons' tags.
  static constexpr int kToStoreTag = 0;
  static constexpr int kLikeAdTag = 1;
  static constexpr int kStoreTag = 2;
  static constexpr const char* kVerifiedTitle = "实名";
  static constexpr const char* kUnverifiedTitle = "开通认证";
  static constexpr const char* kSetTitle = "账户设置";

  DLNMineAvataCell();

  // Avatar address, name, the three counters' texts, whether a followed shop has new ads and
  // whether the real-name check is passed. A followed-shops text that is empty leaves the label.
  void setCellWithAvataImg(const std::string& avatarUrl, const std::string& name, const std::string& favStoreCount,
                           const std::string& friendCount, const std::string& likeAdCount, bool storeNewMark,
                           bool isRealName);

  void setClickHeadIconBlock(Block block) { clickHeadIconBlock_ = std::move(block); }
  void setClicktoStoreListBlock(Block block) { clicktoStoreListBlock_ = std::move(block); }
  void setClickStoreBlock(Block block) { clickStoreBlock_ = std::move(block); }
  void setClickLikeAdBlock(Block block) { clickLikeAdBlock_ = std::move(block); }
  void setClickSetBtnBlock(Block block) { clickSetBtnBlock_ = std::move(block); }
  void setRealNameCheckHandler(ButtonBlock block) { realNameCheckHandler_ = std::move(block); }

  void clickHeadIcon();
  // By the tapped counter's tag.
  void clickCellBtn(const ui::Button& sender);
  void clickSetBtn();
  void realNameCheck(ui::Button& sender);

  // Every layout pass shows the badge of the stored user record, which is the state the app
  // trusts whatever a reply said.
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& avataImgView() const { return avataImgView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& storeCount() const { return storeCount_; }
  const std::shared_ptr<ui::Label>& toStoreCount() const { return toStoreCount_; }
  const std::shared_ptr<ui::Label>& likeAdCount() const { return likeAdCount_; }
  const std::shared_ptr<ui::ImageView>& storeNewMark() const { return storeNewMark_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Button>& realNameButton() const { return realNameButton_; }
  double realNameWidth() const { return realNameWidth_; }
  const std::shared_ptr<ui::View>& tipView() const { return tipView_; }
  const std::shared_ptr<ui::Button>& counterButton(int tag) const;

 private:
  void setRealName(bool verified);

  std::shared_ptr<ui::ImageView> avataImgView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> storeCount_, toStoreCount_, likeAdCount_;
  std::shared_ptr<ui::ImageView> storeNewMark_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Button> realNameButton_;
  std::shared_ptr<ui::Button> setButton_;
  double realNameWidth_ = 54;
  std::shared_ptr<ui::View> tipView_;
  std::shared_ptr<ui::View> bottomLine_;
  std::shared_ptr<ui::Button> counterButtons_[3];
  std::shared_ptr<ui::Label> captions_[3];

  Block clickHeadIconBlock_, clicktoStoreListBlock_, clickStoreBlock_, clickLikeAdBlock_, clickSetBtnBlock_;
  ButtonBlock realNameCheckHandler_;
};
