/*
 * Maps one page of goods orders, as nested records, under "content".
 */
#include "model/merchant/RKShopProductOrderListModelWrapper.h"

void RKShopProductOrderListModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
