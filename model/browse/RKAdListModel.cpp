/*
 * Maps a list row to JSON as optional texts and works out its flags on demand. The flag methods
 * keep no state but hand the raw text to RKAdMarks, so a changed text shows at the next call.
 * RKAdModel uses the same helpers, which keeps row and full ad in agreement.
 */
#include "model/browse/RKAdListModel.h"

#include "model/browse/RKAdMarks.h"

void RKAdListModel::describe(foundation::RecordFields& f) {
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

bool RKAdListModel::interestedFlag() const { return RKAdMarks::isTrue(interested); }
bool RKAdListModel::expiredFlag() const { return RKAdMarks::isTrue(expired); }
bool RKAdListModel::isPublicWelfare() const { return RKAdMarks::isPublicWelfare(questionTitle); }
bool RKAdListModel::isLargePicture() const { return RKAdMarks::isLargePicture(type); }
