/*
 * Lists the registration fields as text, each marked Required, so the dictionary has the same set
 * of keys however much of the form is filled in.
 */
#include "model/merchant/RKShopsRegisterModel.h"

using foundation::Required;

void RKShopsRegisterModel::describe(foundation::RecordFields& f) {
  f.text("name", name, Required);
  f.text("logo", logo, Required);
  f.text("industry", industry, Required);
  f.text("phoneNo", phoneNo, Required);
  f.text("registNo", registNo, Required);
  f.text("artificialPerson1", artificialPerson1, Required);
  f.text("artificialPerson2", artificialPerson2, Required);
  f.text("businessLicense", businessLicense, Required);
  f.text("district", district, Required);
  f.text("address", address, Required);
  f.text("shopLongitude", shopLongitude, Required);
  f.text("shopLatitude", shopLatitude, Required);
  f.text("proposer", proposer, Required);
  f.text("proposerName", proposerName, Required);
  f.text("proposerPhone", proposerPhone, Required);
  // Required like the rest, so a missing recommender still sends the key, with null; dropping the
  // flag would drop the key.
  f.text("recommendPhoneNo", recommendPhoneNo, Required);
}
