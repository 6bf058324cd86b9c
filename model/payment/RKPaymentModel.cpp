/*
 * Ties a deposit's members to their field names; status and paymentPlatform are bound as integers,
 * while totalFee stays text.
 */
#include "model/payment/RKPaymentModel.h"

void RKPaymentModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("title", title);
  f.text("descp", descp);
  f.text("target", target);
  f.text("totalFee", totalFee);
  f.integer("status", status);
  f.integer("paymentPlatform", paymentPlatform);
  f.text("createTime", createTime);
  f.text("notifyUrl", notifyUrl);
}
