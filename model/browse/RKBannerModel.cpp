/*
 * Binds the banner's seven fields to keys of the same names, as text.
 */
#include "model/browse/RKBannerModel.h"

void RKBannerModel::describe(foundation::RecordFields& f) {
  f.text("picUri", picUri);
  f.text("status", status);
  f.text("title", title);
  f.text("orderNo", orderNo);
  f.text("type", type);
  f.text("descp", descp);
  f.text("url", url);
}
