/*
 * Binds the five privilege fields to keys of the same names, as optional text; none is marked
 * required.
 */
#include "model/browse/RKUserRealityShopPrivilegeModel.h"

void RKUserRealityShopPrivilegeModel::describe(foundation::RecordFields& f) {
  f.text("expirationDescp", expirationDescp);
  f.text("id", id);
  f.text("preferentialContentType", preferentialContentType);
  f.text("preferentialPolicy", preferentialPolicy);
  f.text("privilegeName", privilegeName);
}
