#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of the industry filter: the industry's name and, for the chosen one, a check mark.
class RKIndustryCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RKIndustryCell";

  RKIndustryCell();

  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::ImageView>& iconImg() const { return iconImg_; }
  const std::shared_ptr<ui::ImageView>& selectImg() const { return selectImg_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::ImageView> iconImg_;
  std::shared_ptr<ui::ImageView> selectImg_;
  std::shared_ptr<ui::View> line_;
};
