/*
 * Pairs each member of a privilege with its field name, all as text, so privilegeType is compared
 * as a string and not as a number.
 */
#include "model/payment/RKOrderInfoPrivilegesModel.h"

void RKOrderInfoPrivilegesModel::describe(foundation::RecordFields& f) {
  f.text("privilegeContent", privilegeContent);
  f.text("privilegeId", privilegeId);
  f.text("privilegeScript", privilegeScript);
  f.text("privilegeType", privilegeType);
}
