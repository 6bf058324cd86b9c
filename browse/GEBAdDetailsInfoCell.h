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
#include "shell/DLNLabel.h"

#include <memory>
#include <optional>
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
  std::shared_ptr<ui::Label> collectCountLab_;
  std::shared_ptr<ui::Label> browseCountLab_;
};
