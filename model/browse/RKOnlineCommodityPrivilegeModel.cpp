/*
 * Binds the five privilege fields to keys of the same names, as optional text; none is marked
 * required.
 */
#include "model/browse/RKOnlineCommodityPrivilegeModel.h"

void RKOnlineCommodityPrivilegeModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("privilegeName", privilegeName);
  f.text("preferentialPolicy", preferentialPolicy);
  f.text("preferentialContentType", preferentialContentType);
  f.text("expirationDescp", expirationDescp);
}
