/*
 * Maps the banner list, held as nested records, under the key "bannerItems".
 */
#include "model/browse/RKBannerDataWrapper.h"

void RKBannerDataWrapper::describe(foundation::RecordFields& f) {
  f.records("bannerItems", bannerItems);
}
