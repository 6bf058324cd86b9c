/*
 * Ties the page's list to the key "content" as nested user records.
 */
#include "model/adpublish/JMVADFavariteUserModelWrapper.h"

void JMVADFavariteUserModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content, foundation::Required);
}
