/*
 * Binds the selling shop's eight fields to keys of the same names, as text, the coordinates
 * included.
 */
#include "model/browse/RKOnlineCommodityShopDetailModel.h"

void RKOnlineCommodityShopDetailModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("name", name);
  f.text("phoneNo", phoneNo);
  f.text("address", address);
  f.text("industryId", industryId);
  f.text("latitude", latitude);
  f.text("longitude", longitude);
  f.text("logo", logo);
}
