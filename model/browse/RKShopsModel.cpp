/*
 * Binds the shop's fields to keys of the same names, as text. The strings are the keys in the
 * data, so renaming a member must leave its string unchanged.
 */
#include "model/browse/RKShopsModel.h"

void RKShopsModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("name", name);
  f.text("logo", logo);
  f.text("industryId", industryId);
  f.text("address", address);
  f.text("phoneNo", phoneNo);
  f.text("latitude", latitude);
  f.text("longitude", longitude);
  f.text("lastAuditAdTime", lastAuditAdTime);
  f.text("advertisingCount", advertisingCount);
  f.text("artificialPerson1", artificialPerson1);
  f.text("artificialPerson2", artificialPerson2);
  f.text("businessLicense", businessLicense);
  f.text("favoritedNum", favoritedNum);
}
