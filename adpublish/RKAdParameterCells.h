#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "shell/DLNLabel.h"

#include <memory>
#include <string>

// A delivery parameter: its title, its value in a field (editable only for the cap) and an arrow
// for the rows that open a choice.
class RKAdParameterCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdParameterCell";
  RKAdParameterCell();
  void setCellWithTitle(const std::string& title, const std::string& detail, bool isEdit, bool isShowForword);
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::TextField>& detailText() const { return detailText_; }
  const std::shared_ptr<ui::ImageView>& forwordImg() const { return forwordImg_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::TextField> detailText_;
  std::shared_ptr<ui::ImageView> forwordImg_;
};

// The targeted interests over as many lines as they need, with an arrow; its user sets the text.
class RKAdInterestCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdInterestCell";
  RKAdInterestCell();
  const std::shared_ptr<DLNLabel>& contentLab() const { return contentLab_; }
  const std::shared_ptr<ui::ImageView>& forwardImg() const { return forwardImg_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<DLNLabel> contentLab_;
  std::shared_ptr<ui::ImageView> forwardImg_;
};
