/*
 * Maps a device's model and system to their text keys.
 */
#include "model/account/RKPhoneModel.h"

void RKPhoneModel::describe(foundation::RecordFields& f) {
  f.text("phoneModel", phoneModel);
  f.text("phoneOs", phoneOs);
}
