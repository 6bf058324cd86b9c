#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/DLNLabel.h"

#include <memory>
#include <optional>
#include <string>

// One privilege of an ad: its row title ("  ● 专享", "  ● O币") and the offer with its end text
// (the ad detail, and the merchant's ad screens).
class RKAdDetailVipCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdDetailVipCell";

  RKAdDetailVipCell();

  // The row title always; the detail only for a non-empty privilege text: "%@(%@)" with a
  // non-empty end text, else the privilege text alone.
  void setCellWithVipTitle(const std::optional<std::string>& vipTitle, const std::optional<std::string>& vipDetail,
                           const std::optional<std::string>& vipEndDate);

  const std::shared_ptr<ui::Label>& vipTitleLab() const { return vipTitleLab_; }
  const std::shared_ptr<DLNLabel>& vipDetailLab() const { return vipDetailLab_; }

  // The text a privilege shows: "%@(%@)" with a non-empty end text, else "%@".
  static std::string detailText(const std::string& policy, const std::optional<std::string>& endText);

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> vipTitleLab_;
  std::shared_ptr<DLNLabel> vipDetailLab_;
};
