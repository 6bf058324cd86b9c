/*
 * Binds months and money movements to field names, nesting from the wrapper's "funds" through each
 * month's "fundsDatas" down to the texts of a single movement.
 */
#include "model/payment/RKFundsRecordModel.h"

void RKFundsDatasModel::describe(foundation::RecordFields& f) {
  f.text("monthText", monthText);
  f.text("dateText", dateText);
  f.text("title", title);
  f.text("icon", icon);
  f.text("fund", fund);
}

void RKFundsRecordModel::describe(foundation::RecordFields& f) {
  f.text("monthText", monthText);
  f.records("fundsDatas", fundsDatas);
}

void RKFundsRecordModelWrapper::describe(foundation::RecordFields& f) { f.records("funds", funds); }
