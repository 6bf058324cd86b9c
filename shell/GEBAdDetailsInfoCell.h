#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/DLNLabel.h"

#include <memory>
#include <optional>
#include <vector>
#include <string>

// The ad's description, the end of its promotion and its like and view counts.
class GEBAdDetailsInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "GEBAdDetailsInfoCell";
  static constexpr double kLineSpacing = 8;

  GEBAdDetailsInfoCell();

  // A non-empty description shows with line spacing 8 (otherwise the label keeps its text); the end
  // date (milliseconds since 1970) as "yyyy-MM-dd"; the counts as given, their area only with a
  // non-empty like count.
  void setCellWithInfo(const std::optional<std::string>& info, const std::optional<std::string>& endDate,
                       const std::optional<std::string>& collectCount, const std::optional<std::string>& browseCount);

  const std::shared_ptr<DLNLabel>& infoLab() const { return infoLab_; }
  const std::shared_ptr<ui::Label>& endDateLab() const { return endDateLab_; }
  const std::shared_ptr<ui::Label>& collectCountLab() const { return collectCountLab_; }
  const std::shared_ptr<ui::Label>& browseCountLab() const { return browseCountLab_; }
  const std::shared_ptr<ui::View>& countView() const { return countView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> infoTitleLab_;
  std::shared_ptr<DLNLabel> infoLab_;
  std::shared_ptr<ui::Label> endDateTitleLab_;
  std::shared_ptr<ui::Label> endDateLab_;
  std::shared_ptr<ui::View> countView_;
  std::vector<std::shared_ptr<ui::Label>> countCaptions_;
  std::shared_ptr<ui::Label> collectCountLab_;
  std::shared_ptr<ui::Label> browseCountLab_;
};
