/*
 * Maps one page of goods, as nested records, under "content".
 */
#include "model/browse/RKOnlineCommodityModelWrapper.h"

void RKOnlineCommodityModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
