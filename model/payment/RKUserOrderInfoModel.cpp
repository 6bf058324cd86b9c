/*
 * Maps a bill order to field names, the flat texts first and the offered privileges last as nested
 * records.
 */
#include "model/payment/RKUserOrderInfoModel.h"

void RKUserOrderInfoModel::describe(foundation::RecordFields& f) {
  f.text("advertisingId", advertisingId);
  f.text("advertisingImage", advertisingImage);
  // Balances, like the coordinates below, are bound as text, so code that calculates with them
  // must parse them first.
  f.text("balance", balance);
  f.text("ovbBalance", ovbBalance);
  f.text("createTime", createTime);
  f.text("latitude", latitude);
  f.text("longitude", longitude);
  f.text("orderId", orderId);
  f.text("orderNo", orderNo);
  f.text("shopAddress", shopAddress);
  f.text("shopId", shopId);
  f.text("shopName", shopName);
  f.text("shopPhoneNo", shopPhoneNo);
  f.text("status", status);
  f.text("userId", userId);
  f.records("privileges", privileges);
}
