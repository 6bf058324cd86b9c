/*
 * Maps the "phones" key to a list of nested device records.
 */
#include "model/account/RKPhoneModelWrapper.h"

void RKPhoneModelWrapper::describe(foundation::RecordFields& f) { f.records("phones", phones); }
