/*
 * Maps one page of go-to-shop orders, as nested records, under "content".
 */
#include "model/payment/JMVUserTradeOrderModelWrapper.h"

void JMVUserTradeOrderModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
