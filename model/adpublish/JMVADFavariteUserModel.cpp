/*
 * Ties a user's members to their JSON keys as texts, none of them required.
 */
#include "model/adpublish/JMVADFavariteUserModel.h"

void JMVADFavariteUserModel::describe(foundation::RecordFields& f) {
  f.text("favoriteTime", favoriteTime);
  f.text("head", head);
  f.text("id", id);
  f.text("mobileNo", mobileNo);
  f.text("name", name);
}
