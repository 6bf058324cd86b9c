/*
 * Reads a page whose list and total are both optional, so a reply lacking "content" still gives a
 * page.
 */
#include "model/browse/RKAdListModelWrapper.h"

void RKAdListModelWrapper::describe(foundation::RecordFields& f) {
  f.records("content", content);
  f.text("total", total);
}
