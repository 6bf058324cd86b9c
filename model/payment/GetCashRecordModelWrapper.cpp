/*
 * Maps one page of withdrawals, as nested records, under "content".
 */
#include "model/payment/GetCashRecordModelWrapper.h"

void GetCashRecordModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
}
