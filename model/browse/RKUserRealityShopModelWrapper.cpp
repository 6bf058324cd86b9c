/*
 * Maps one page of offers, as nested records, under "content".
 */
#include "model/browse/RKUserRealityShopModelWrapper.h"

void RKUserRealityShopModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
