/*
 * Maps the outcome of a bill payment to field names: plain texts for the order, shop and amounts,
 * then the applied privileges as nested records.
 */
#include "model/payment/RKUserOrderPaymentResult.h"

void RKUserOrderPaymentResult::describe(foundation::RecordFields& f) {
  f.text("advertisingId", advertisingId);
  f.text("advertisingImage", advertisingImage);
  f.text("createTime", createTime);
  f.text("finishTime", finishTime);
  f.text("latitude", latitude);
  f.text("longitude", longitude);
  f.text("orderAmount", orderAmount);
  // The number is called "orderNumber" here but "orderNo" in the record that encloses this one, so
  // the two names are not interchangeable.
  f.text("orderNumber", orderNumber);
  f.text("orderStatus", orderStatus);
  f.text("shopAddress", shopAddress);
  f.text("shopId", shopId);
  f.text("shopLogo", shopLogo);
  f.text("shopName", shopName);
  f.text("shopPhoneNo", shopPhoneNo);
  f.text("thirdPaymentAmount", thirdPaymentAmount);
  f.text("totalRebates", totalRebates);
  f.text("userAccountDeduction", userAccountDeduction);
  f.text("ovbDeduction", ovbDeduction);
  f.records("privilegeInfos", privilegeInfos);
}
