/*
 * Maps the ad to be published onto its JSON keys: plain texts, a list of texts, an integer and two
 * booleans. Required makes an unset member go out as null, so a field added without that mark
 * could be missing from the request.
 */
#include "model/adpublish/RKAdReleaseModel.h"

void RKAdReleaseModel::describe(foundation::RecordFields& f) {
  f.text("shopId", shopId, foundation::Required);
  f.text("image", image, foundation::Required);
  f.text("title", title, foundation::Required);
  f.text("descp", descp, foundation::Required);
  f.text("startDate", startDate, foundation::Required);
  f.text("endDate", endDate, foundation::Required);
  f.text("promotionStartDate", promotionStartDate, foundation::Required);
  f.text("promotionEndDate", promotionEndDate, foundation::Required);
  f.text("matchRange", matchRange, foundation::Required);
  f.text("maxInterestNum", maxInterestNum, foundation::Required);
  f.text("matchSex", matchSex, foundation::Required);
  f.text("matchMinAge", matchMinAge, foundation::Required);
  f.text("matchMaxAge", matchMaxAge, foundation::Required);
  f.text("matchSalary", matchSalary, foundation::Required);
  f.texts("matchInterests", matchInterests, foundation::Required);
  f.text("preId", preId, foundation::Required);
  // Held as an integer here, whereas JMVADAnalyseModel keeps its type as text, so moving a value
  // between the two needs a conversion.
  f.integer("type", type, foundation::Required);
  f.boolean("isSelectedPrivilege", isSelectedPrivilege, foundation::Required);
  f.boolean("isSelectedOvbPrivilege", isSelectedOvbPrivilege, foundation::Required);
}
