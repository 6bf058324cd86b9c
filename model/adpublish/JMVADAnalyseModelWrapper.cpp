/*
 * Ties the page's list to the key "content" as nested ad records.
 */
#include "model/adpublish/JMVADAnalyseModelWrapper.h"

void JMVADAnalyseModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content, foundation::Required);
}
