/*
 * Binds the reply's own texts and then the payment result, which is one nested record rather than
 * a list.
 */
#include "model/payment/RKUserOrderStatusDetailModel.h"

void RKUserOrderStatusDetailModel::describe(foundation::RecordFields& f) {
  f.text("orderNo", orderNo);
  f.text("paymentNotifyUrl", paymentNotifyUrl);
  f.text("paymentPlatform", paymentPlatform);
  f.text("thirdPaymentAmount", thirdPaymentAmount);
  f.text("ovPaymentAmount", ovPaymentAmount);
  f.record("orderPaymentResult", orderPaymentResult);
}
