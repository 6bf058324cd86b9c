/*
 * Maps the "users" key to a list of nested friend records.
 */
#include "model/account/RKFriendModelWrapper.h"

void RKFriendModelWrapper::describe(foundation::RecordFields& f) { f.records("users", users); }
