#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <vector>

class RKBannerModel;

// The banner row of the home feed, 150 points high: the district's first banner, its picture
// under its title.
class RKHomeActivitiesCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RKHomeActivitiesCell";

  RKHomeActivitiesCell();

  void setBanners(const std::vector<std::shared_ptr<RKBannerModel>>& banners);

  const std::shared_ptr<ui::ImageView>& pictureView() const { return picture_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return title_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::Label> title_;
};
