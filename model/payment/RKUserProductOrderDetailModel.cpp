/*
 * Maps the quote for a piece of goods to field names: texts for goods, prices, balances and shop,
 * then the buyer's address as one nested record.
 */
#include "model/payment/RKUserProductOrderDetailModel.h"

void RKUserProductOrderDetailModel::describe(foundation::RecordFields& f) {
  f.text("advertisingId", advertisingId);
  f.text("advertisingImage", advertisingImage);
  f.text("advertisingTitle", advertisingTitle);
  f.text("balance", balance);
  f.text("commodityExpressPrice", commodityExpressPrice);
  f.text("commodityMarketPrice", commodityMarketPrice);
  f.text("commodityPrice", commodityPrice);
  f.text("createTime", createTime);
  f.text("latitude", latitude);
  f.text("longitude", longitude);
  f.text("ovbAmount", ovbAmount);
  f.text("ovbBalance", ovbBalance);
  // Quantity and stock are text as well; comparing them as strings would put "10" before "9", so
  // they need parsing first.
  f.text("quantity", quantity);
  f.text("shopAddress", shopAddress);
  f.text("shopId", shopId);
  f.text("shopName", shopName);
  f.text("shopPhoneNo", shopPhoneNo);
  f.text("status", status);
  f.text("stock", stock);
  f.text("userId", userId);
  f.record("userDistrict", userDistrict);
}
