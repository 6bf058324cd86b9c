/*
 * Maps the managed shops, as nested records, under the key "shops".
 */
#include "model/merchant/RKManagerStoreModelWrapper.h"

void RKManagerStoreModelWrapper::describe(foundation::RecordFields& f) {
  f.records("shops", shops);
}
