/*
 * Binds the page's goods orders as nested records under "content".
 */
#include "model/payment/RKUserProductTradeOrderModelWrapper.h"

void RKUserProductTradeOrderModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
