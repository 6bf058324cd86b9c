/*
 * Binds the address parts and the id to field names; the id is optional text like the others.
 */
#include "model/payment/RKUserTradeAddressModel.h"

void RKUserTradeAddressModel::describe(foundation::RecordFields& f) {
  f.text("detailAddress", detailAddress);
  f.text("district", district);
  f.text("mobileNo", mobileNo);
  f.text("postcode", postcode);
  f.text("receiverName", receiverName);
  f.text("id", id);
}
