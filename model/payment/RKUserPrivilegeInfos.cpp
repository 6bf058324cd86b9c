/*
 * Binds a privilege's content and its discount, both as text.
 */
#include "model/payment/RKUserPrivilegeInfos.h"

void RKUserPrivilegeInfos::describe(foundation::RecordFields& f) {
  f.text("privilegeContent", privilegeContent);
  f.text("privilegeDiscount", privilegeDiscount);
}
