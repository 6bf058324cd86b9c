/*
 * Maps the shop nested in an ad to JSON, with each member an optional text, funds and coordinates
 * included. Nothing is converted here, so code that calculates with totalFund or latitude has to
 * parse the text first.
 */
#include "model/adpublish/RKShopModel.h"

void RKShopModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("name", name);
  f.text("logo", logo);
  f.text("phoneNo", phoneNo);
  f.text("registNo", registNo);
  f.text("artificialPerson1", artificialPerson1);
  f.text("artificialPerson2", artificialPerson2);
  f.text("businessLicense", businessLicense);
  f.text("longitude", longitude);
  f.text("address", address);
  f.text("industry", industry);
  f.text("district", district);
  f.text("latitude", latitude);
  f.text("proposerName", proposerName);
  f.text("proposerPhone", proposerPhone);
  f.text("website", website);
  f.text("totalSpending", totalSpending);
  f.text("availableFund", availableFund);
  f.text("frozenFund", frozenFund);
  f.text("totalFund", totalFund);
}
