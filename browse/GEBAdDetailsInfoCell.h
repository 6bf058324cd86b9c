#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "shell/DLNLabel.h"

#include <memory>
#include <string>

// An ad's body text, the end of its promotion and its like and view counts, for the consumer's
// ad detail and the merchant's preview and manager detail. The count row shows only with a like
// count. Its height follows the text.
class GEBAdDetailsInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "GEBAdDetailsInfoCell";

  GEBAdDetailsInfoCell();

  // info: the body text (an empty one keeps what the label shows); endDate: milliseconds since
  // 1970 as text (no number reads 0), shown as the day in the device's time zone; the counts as
  // they are given.
  void setCellWithInfo(const std::string& info, const std::string& endDate, const std::string& collectCount,
                       const std::string& browseCount);

  const std::shared_ptr<DLNLabel>& infoDetailsLabel() const { return infoDetailsLabel_; }
  const std::shared_ptr<ui::Label>& endDateLab() const { return endDateLab_; }
  const std::shared_ptr<ui::Label>& collectCountLab() const { return collectCountLab_; }
  const std::shared_ptr<ui::Label>& browseCountLab() const { return browseCountLab_; }
  const std::shared_ptr<ui::View>& collectAndBrowseView() const { return collectAndBrowseView_; }
  // Declared by the layout; nothing changes it.
  double vipViewHeight() const { return vipViewHeight_; }

  void layoutSubviews() override;
  double fittingHeight(double width) override;

 private:
  std::shared_ptr<DLNLabel> infoDetailsLabel_;
  std::shared_ptr<ui::Label> endDateCaption_;
  std::shared_ptr<ui::Label> endDateLab_;
  std::shared_ptr<ui::View> collectAndBrowseView_;
  std::shared_ptr<ui::Label> collectCaption_;
  std::shared_ptr<ui::Label> collectCountLab_;
  std::shared_ptr<ui::Label> browseCaption_;
  std::shared_ptr<ui::Label> browseCountLab_;
  double vipViewHeight_ = 0;
  double contentBottom_ = 0;
};
