#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// The field set of one row of the ad feed, mapped the way the feed's own record maps it.
class BenchAdListModel : public foundation::Record {
 public:
  std::optional<std::string> id, title, descp, image, type, shopName, distance, distanceText, visitedNum,
      favoritedNum, interested, parentIndustryId, industryId, expired, questionTitle;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("title", title);
    f.text("descp", descp);
    f.text("image", image);
    f.text("type", type);
    f.text("shopName", shopName);
    f.text("distance", distance);
    f.text("distanceText", distanceText);
    f.text("visitedNum", visitedNum);
    f.text("favoritedNum", favoritedNum);
    f.text("interested", interested);
    f.text("parentIndustryId", parentIndustryId);
    f.text("industryId", industryId);
    f.text("expired", expired);
    f.text("questionTitle", questionTitle);
  }
};
