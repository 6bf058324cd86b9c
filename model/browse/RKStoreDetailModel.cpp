/*
 * Maps a shop profile, with industry and district as nested records, and turns the follow mark,
 * which is held as text, into a boolean.
 */
#include "model/browse/RKStoreDetailModel.h"

#include "platform/foundation/Json.h"

// The presence test must come first, since dereferencing an empty optional is undefined. "1" then
// reads as true and "0" as false.
bool RKStoreDetailModel::isFavorited() const { return favorited && foundation::boolValue(Json(*favorited)); }

void RKStoreDetailModel::describe(foundation::RecordFields& f) {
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
  f.text("latitude", latitude);
  f.text("proposerName", proposerName);
  f.text("proposerPhone", proposerPhone);
  f.text("favorited", favorited);
  f.text("favoritedNum", favoritedNum);
  f.text("advertisingCount", advertisingCount);
  f.record("industry", industry);
  f.record("district", district);
}
