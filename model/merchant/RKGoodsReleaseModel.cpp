/*
 * Lists the fields of the goods launch body; only "images" is Required, so its key stays when
 * unset.
 */
#include "model/merchant/RKGoodsReleaseModel.h"

void RKGoodsReleaseModel::describe(foundation::RecordFields& f) {
  f.text("descp", descp);
  f.text("industryId", industryId);
  f.text("marketPrice", marketPrice);
  f.text("advicePrice", advicePrice);
  f.text("shopId", shopId);
  f.text("stock", stock);
  f.text("title", title);
  f.texts("images", images, foundation::Required);
}
