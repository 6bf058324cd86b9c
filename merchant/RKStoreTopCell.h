#pragma once

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class RKManagerStoreModel;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The store home's header: a blurred picture behind the logo and name, the followers, the
// want-to-go, consumption and goods counters, the balance and the two privilege buttons. It only
// shows the record; its buttons report through the blocks the store home sets.
class RKStoreTopCell : public ui::TableViewCell {
 public:
  using Block = std::function<void()>;
  static constexpr const char* kIdentifier = "RKStoreTopCell";
  static constexpr double kHeight = 308;

  RKStoreTopCell();

  void setCellWithModel(const RKManagerStoreModel& model);

  // The balance as the header writes it: fen cut to a whole number, in yuan, grouped.
  static std::string balanceText(const std::optional<std::string>& shopTradeBalance);
  // Whether a privilege ending at `endTime` (milliseconds since 1970, as text) still runs today:
  // its end day, compared as "yyyy.MM.dd" text, is today or later. No end time: it does not.
  static bool privilegeRunsToday(const std::optional<std::string>& endTime);

  Block wantToGoBlock, consumeBlock, goodsBlock, moneyBlock, VIPBlock, ovbVipBlock;

  const std::shared_ptr<ui::ImageView>& storeBgImg() const { return storeBgImg_; }
  const std::shared_ptr<ui::ImageView>& storeLogoImg() const { return storeLogoImg_; }
  const std::shared_ptr<ui::Label>& storeName() const { return storeName_; }
  const std::shared_ptr<ui::Label>& followNum() const { return followNum_; }
  const std::shared_ptr<ui::Label>& wantGoNumLab() const { return wantGoNumLab_; }
  const std::shared_ptr<ui::Label>& consumeNumLab() const { return consumeNumLab_; }
  const std::shared_ptr<ui::Label>& goodsNumLab() const { return goodsNumLab_; }
  const std::shared_ptr<ui::Label>& shopBalanceLab() const { return shopBalanceLab_; }
  const std::shared_ptr<ui::Button>& vipButton() const { return vipButton_; }
  const std::shared_ptr<ui::Button>& ovbVipBtn() const { return ovbVipBtn_; }
  const std::shared_ptr<ui::Button>& wantToGoBtn() const { return wantToGoBtn_; }
  const std::shared_ptr<ui::Button>& consumeBtn() const { return consumeBtn_; }
  const std::shared_ptr<ui::Button>& goodsListBtn() const { return goodsListBtn_; }
  const std::shared_ptr<ui::Button>& moneyBtn() const { return moneyBtn_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Button> counterButton(const std::shared_ptr<ui::Label>& number, const std::string& caption,
                                            const Block* block);

  std::shared_ptr<ui::ImageView> storeBgImg_, storeLogoImg_;
  std::shared_ptr<ui::Label> storeName_, followNum_, wantGoNumLab_, consumeNumLab_, goodsNumLab_, shopBalanceLab_;
  std::shared_ptr<ui::Button> vipButton_, ovbVipBtn_, wantToGoBtn_, consumeBtn_, goodsListBtn_, moneyBtn_;
  std::shared_ptr<ui::View> strip_;
};
