/*
 * Binds an ad's members to JSON keys of the same spelling, all as optional text, so counts and
 * dates stay strings until a caller converts them and a missing key does not reject the ad.
 */
#include "model/adpublish/JMVADAnalyseModel.h"

void JMVADAnalyseModel::describe(foundation::RecordFields& f) {
  f.text("endDate", endDate);
  f.text("favoritedNum", favoritedNum);
  f.text("id", id);
  f.text("image", image);
  f.text("maxInterestNum", maxInterestNum);
  f.text("preferentialPolicy", preferentialPolicy);
  f.text("privilegeEndTime", privilegeEndTime);
  f.text("privilegeId", privilegeId);
  f.text("privilegeStartTime", privilegeStartTime);
  f.text("privilegeType", privilegeType);
  f.text("promotionEndDate", promotionEndDate);
  f.text("promotionStartDate", promotionStartDate);
  f.text("startDate", startDate);
  f.text("title", title);
  f.text("type", type);
}
