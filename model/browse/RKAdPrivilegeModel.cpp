/*
 * Binds the four privilege fields to keys of the same names, as optional text.
 */
#include "model/browse/RKAdPrivilegeModel.h"

void RKAdPrivilegeModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("privilegeName", privilegeName);
  f.text("preferentialPolicy", preferentialPolicy);
  f.text("expirationDescp", expirationDescp);
}
