/*
 * Lists the fields of the offer launch body, of which two are Required.
 */
#include "model/merchant/RKShopActivityReleaseModel.h"

void RKShopActivityReleaseModel::describe(foundation::RecordFields& f) {
  f.text("descp", descp);
  f.text("endDate", endDate);
  f.text("shopId", shopId);
  f.text("startDate", startDate);
  f.text("stock", stock);
  f.text("title", title);
  f.texts("images", images, foundation::Required);
  // Unset goes out as null, which is distinct from false.
  f.boolean("isSelectedPrivilege", isSelectedPrivilege, foundation::Required);
}
