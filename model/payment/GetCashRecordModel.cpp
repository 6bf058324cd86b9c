/*
 * Binds the five withdrawal fields to keys of the same names, as text.
 */
#include "model/payment/GetCashRecordModel.h"

void GetCashRecordModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("realName", realName);
  f.text("totalFee", totalFee);
  f.text("auditStatus", auditStatus);
  f.text("createTime", createTime);
}
