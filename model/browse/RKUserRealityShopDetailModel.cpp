/*
 * Binds the shop's eight fields to keys of the same names, as text; none is marked required.
 */
#include "model/browse/RKUserRealityShopDetailModel.h"

void RKUserRealityShopDetailModel::describe(foundation::RecordFields& f) {
  f.text("address", address);
  f.text("id", id);
  f.text("industryId", industryId);
  f.text("latitude", latitude);
  f.text("logo", logo);
  f.text("longitude", longitude);
  f.text("name", name);
  f.text("phoneNo", phoneNo);
}
