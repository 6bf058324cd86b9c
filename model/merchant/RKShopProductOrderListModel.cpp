/*
 * Binds one goods order and its receiver to keys of the same names, as text.
 */
#include "model/merchant/RKShopProductOrderListModel.h"

void RKShopProductOrderListModel::describe(foundation::RecordFields& f) {
  f.text("advertisingId", advertisingId);
  f.text("title", title);
  f.text("commodityExpressFee", commodityExpressFee);
  f.text("commodityPrice", commodityPrice);
  f.text("createTime", createTime);
  f.text("descp", descp);
  f.text("id", id);
  f.text("image", image);
  // Taken as sent: it is not worked out from commodityPrice, quantity and commodityExpressFee, nor
  // checked against them.
  f.text("orderAmount", orderAmount);
  f.text("orderNo", orderNo);
  f.text("quantity", quantity);
  f.text("status", status);
  f.text("websiteOrdersUrl", websiteOrdersUrl);
  f.text("mobileNo", mobileNo);
  f.text("receiverName", receiverName);
  f.text("detailAddress", detailAddress);
  f.text("district", district);
}
