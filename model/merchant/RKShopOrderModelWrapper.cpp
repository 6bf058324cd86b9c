/*
 * Maps one page of trade rows, as nested records, under "content".
 */
#include "model/merchant/RKShopOrderModelWrapper.h"

void RKShopOrderModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
