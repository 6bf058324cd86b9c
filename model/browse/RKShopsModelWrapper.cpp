/*
 * Maps one page of shops, as nested records, under "content".
 */
#include "model/browse/RKShopsModelWrapper.h"

void RKShopsModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
