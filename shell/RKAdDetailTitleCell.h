#pragma once

#include "platform/ui/TableViewCell.h"
#include "shell/DLNLabel.h"

#include <memory>
#include <optional>
#include <string>

// An ad's title over as many lines as it needs (the ad detail, and the merchant's ad screens).
class RKAdDetailTitleCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdDetailTitleCell";
  static constexpr double kLineSpacing = 8;

  RKAdDetailTitleCell();

  // Only a non-empty title changes the label: it then reads the title with line spacing 8.
  void setCellWithTitle(const std::optional<std::string>& title);

  const std::shared_ptr<DLNLabel>& adTitleLab() const { return adTitleLab_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<DLNLabel> adTitleLab_;
};
