#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The ad's shop: name, address, distance, a phone button and the follow mark. Its four buttons
// (tags 0 name, 1 address, 2 phone, 3 follow) report their tag through the block.
class RKAdDetailStoreInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdDetailStoreInfoCell";
  static constexpr const char* kFollowed = "已关注";
  static constexpr const char* kNotFollowed = "关注商家";

  RKAdDetailStoreInfoCell();

  void setCellWithStoreName(const std::optional<std::string>& storeName, const std::optional<std::string>& address,
                            const std::optional<std::string>& distance, const std::optional<std::string>& followStatus);
  // Reports the button's tag when it is 0 to 3 and a block is set.
  void clickCellBtn(const ui::Button& sender);

  std::function<void(long index)> adDetailStoreInfoBlock;

  const std::shared_ptr<ui::Label>& storeNameLab() const { return storeNameLab_; }
  const std::shared_ptr<ui::Label>& addressLab() const { return addressLab_; }
  const std::shared_ptr<ui::Label>& distanceLab() const { return distanceLab_; }
  const std::shared_ptr<ui::Label>& followStoreLab() const { return followStoreLab_; }
  // The buttons by tag.
  const std::shared_ptr<ui::Button>& button(int tag) const { return buttons_.at(static_cast<size_t>(tag)); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> headerLab_;
  std::shared_ptr<ui::Label> storeNameLab_;
  std::shared_ptr<ui::Label> addressLab_;
  std::shared_ptr<ui::Label> distanceLab_;
  std::shared_ptr<ui::Label> phoneLab_;
  std::shared_ptr<ui::Label> followStoreLab_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ui::View> line2_;
  std::array<std::shared_ptr<ui::Button>, 4> buttons_;
};
