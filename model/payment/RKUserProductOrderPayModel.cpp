/*
 * Binds the payment texts of a goods order and nests its full detail under "orderPaymentResult",
 * the same name the bill reply uses for a different record type.
 */
#include "model/payment/RKUserProductOrderPayModel.h"

void RKUserProductOrderPayModel::describe(foundation::RecordFields& f) {
  f.text("ovPaymentAmount", ovPaymentAmount);
  f.text("orderNo", orderNo);
  f.text("orderId", orderId);
  f.text("paymentNotifyUrl", paymentNotifyUrl);
  f.text("paymentPlatform", paymentPlatform);
  f.text("thirdPaymentAmount", thirdPaymentAmount);
  f.record("orderPaymentResult", orderPaymentResult);
}
