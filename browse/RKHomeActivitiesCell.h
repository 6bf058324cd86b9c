#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class RKAutoScrollView;

// The banner row of the home feed, 150 points high: a carousel of the district's banners. The
// home screen is the carousel's data source and delegate.
class RKHomeActivitiesCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RKHomeActivitiesCell";
  static constexpr double kHeight = 150;

  RKHomeActivitiesCell();

  const std::shared_ptr<RKAutoScrollView>& autoScrollView() const { return autoScrollView_; }

 private:
  std::shared_ptr<RKAutoScrollView> autoScrollView_;
};
