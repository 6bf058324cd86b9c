#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One ad as a row of an ad list (home feed, liked, viewed, a shop's ads). Every field is an
// optional text; the marks `interested` and `expired` are read by their truth value.
class RKAdListModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> title;
  std::optional<std::string> descp;
  std::optional<std::string> image;
  std::optional<std::string> type;
  std::optional<std::string> shopName;
  std::optional<std::string> distance;
  std::optional<std::string> distanceText;
  std::optional<std::string> visitedNum;
  std::optional<std::string> favoritedNum;
  std::optional<std::string> interested;
  std::optional<std::string> parentIndustryId;
  std::optional<std::string> industryId;
  std::optional<std::string> expired;
  std::optional<std::string> questionTitle;

  // The consumer has already answered rightly and earned on this ad.
  bool interestedFlag() const;
  // The ad has run out.
  bool expiredFlag() const;
  // A public-welfare ad: nobody earns on it.
  bool isPublicWelfare() const;
  // A large-picture ad (a flyer shown whole) rather than picture and text.
  bool isLargePicture() const;

 protected:
  void describe(foundation::RecordFields& f) override;
};
