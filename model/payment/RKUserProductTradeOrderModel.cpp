/*
 * Maps one row of the goods order list to field names, all as flat text without nested records.
 */
#include "model/payment/RKUserProductTradeOrderModel.h"

void RKUserProductTradeOrderModel::describe(foundation::RecordFields& f) {
  f.text("advertisingId", advertisingId);
  f.text("title", title);
  f.text("commodityExpressPrice", commodityExpressPrice);
  f.text("commodityPrice", commodityPrice);
  f.text("createTime", createTime);
  f.text("descp", descp);
  // Both "id" and "orderNo" are bound, as separate values; one does not stand in for the other.
  f.text("id", id);
  f.text("image", image);
  f.text("orderAmount", orderAmount);
  f.text("orderNo", orderNo);
  f.text("quantity", quantity);
  f.text("status", status);
  f.text("userOvbDeduction", userOvbDeduction);
}
