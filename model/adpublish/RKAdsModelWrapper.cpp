/*
 * Ties the page's ads to the key "ads", not "content" as the analysis and user pages do.
 */
#include "model/adpublish/RKAdsModelWrapper.h"

void RKAdsModelWrapper::describe(foundation::RecordFields& f) { f.records("ads", ads, foundation::Required); }
