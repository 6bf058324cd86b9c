#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the route's step list: the step's turn icon, its title and subtitle, and the dotted
// mark that leads on to the next row (hidden on the end row).
class RKPathPlanCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RKPathPlanCell";

  RKPathPlanCell();

  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& subTitleLab() const { return subTitleLab_; }
  const std::shared_ptr<ui::ImageView>& directionImg() const { return directionImg_; }
  const std::shared_ptr<ui::ImageView>& pointImg() const { return pointImg_; }

  // A null image clears the icon; a title with "终点" hides the mark.
  void setTitle(const std::string& title, const std::string& subTitle, const ui::Image& directionImg);

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_;
  std::shared_ptr<ui::Label> subTitleLab_;
  std::shared_ptr<ui::ImageView> directionImg_;
  std::shared_ptr<ui::ImageView> pointImg_;
};
