/*
 * Binds one go-to-shop order to keys of the same names, as text, with the shop's details flat in
 * the order rather than in a nested record.
 */
#include "model/payment/JMVUserTradeOrderModel.h"

void JMVUserTradeOrderModel::describe(foundation::RecordFields& f) {
  f.text("adId", adId);
  f.text("adImage", adImage);
  f.text("amount", amount);
  f.text("createTime", createTime);
  f.text("expireTime", expireTime);
  f.text("finishTime", finishTime);
  f.text("id", id);
  f.text("ovPayment", ovPayment);
  f.text("orderNo", orderNo);
  // Read independently of amount, ovPayment and thirdPayment; no sum between them is checked here.
  f.text("payment", payment);
  f.text("shopAddress", shopAddress);
  f.text("shopId", shopId);
  f.text("shopLatitude", shopLatitude);
  f.text("shopLongitude", shopLongitude);
  f.text("shopLogo", shopLogo);
  f.text("shopName", shopName);
  f.text("shopPhoneNo", shopPhoneNo);
  f.text("status", status);
  f.text("thirdPayment", thirdPayment);
  f.text("totalRebates", totalRebates);
  f.text("userId", userId);
}
