/*
 * Binds the page's deposits as nested records under the name "content".
 */
#include "model/payment/RKPaymentModelWrapper.h"

void RKPaymentModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
