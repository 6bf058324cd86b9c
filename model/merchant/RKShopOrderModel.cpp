/*
 * Binds the fields of one trade row to keys of the same names, as text, with amounts and times
 * left unconverted.
 */
#include "model/merchant/RKShopOrderModel.h"

void RKShopOrderModel::describe(foundation::RecordFields& f) {
  f.text("actualAmount", actualAmount);
  f.text("advertisingId", advertisingId);
  f.text("advertisingImage", advertisingImage);
  f.text("advertisingThumbnail", advertisingThumbnail);
  f.text("advertisingTitle", advertisingTitle);
  f.text("createTime", createTime);
  f.text("finishTime", finishTime);
  f.text("orderNum", orderNum);
  f.text("status", status);
  // Has its own key and is not derived from status, so the two can disagree.
  f.text("statusStr", statusStr);
  f.text("userImage", userImage);
  f.text("userMobile", userMobile);
  f.text("userName", userName);
  f.text("userThumbnail", userThumbnail);
}
