/*
 * Maps the full detail of a goods order to field names. Everything is bound as text except the
 * delivery address, which is a nested record of its own.
 */
#include "model/payment/RKUserProductTradeOrderDetialModel.h"

void RKUserProductTradeOrderDetialModel::describe(foundation::RecordFields& f) {
  f.text("advertisingId", advertisingId);
  f.text("advertisingImage", advertisingImage);
  f.text("advertisingTitle", advertisingTitle);
  f.text("commodityExpressPrice", commodityExpressPrice);
  f.text("commodityMarketPrice", commodityMarketPrice);
  f.text("commodityPrice", commodityPrice);
  f.text("createTime", createTime);
  f.text("deliverTime", deliverTime);
  f.text("expireTime", expireTime);
  f.text("expressCompany", expressCompany);
  f.text("expressNo", expressNo);
  f.text("finishTime", finishTime);
  f.text("latitude", latitude);
  f.text("longitude", longitude);
  f.text("orderAmount", orderAmount);
  // Number and status are "orderNumber" and "orderStatus" here, but "orderNo" and "status" in the
  // order list's record; a name copied from one to the other would not match.
  f.text("orderNumber", orderNumber);
  f.text("orderStatus", orderStatus);
  f.text("quantity", quantity);
  f.text("receiptTime", receiptTime);
  f.text("shopAddress", shopAddress);
  f.text("shopId", shopId);
  f.text("shopLogo", shopLogo);
  f.text("shopName", shopName);
  f.text("shopPhoneNo", shopPhoneNo);
  // This name has no "Amount" at its end, unlike "thirdPaymentAmount" in the record that encloses
  // this detail.
  f.text("thirdPayment", thirdPayment);
  f.text("totalRebates", totalRebates);
  f.text("userAccountDeduction", userAccountDeduction);
  f.text("userMessage", userMessage);
  f.text("userOvbDeduction", userOvbDeduction);
  f.record("userDistrict", userDistrict);
}
